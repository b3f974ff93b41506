#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/calc/calc_document_probe.h"

namespace kobalist::demo {

// A workbook's rows as JSON, {"rows": [[cell, ...], ...]} from row 1 and column A on:
// a JSON number is a number cell, a string a text cell, null an empty cell.
std::vector<ProbeCell> WorkbookCells(const nlohmann::json& workbook);

// Writes the rows as an Excel 97 workbook at path, through the office the probe talks to.
void WriteXlsWorkbook(CalcDocumentProbe& office, const std::filesystem::path& path,
                      const nlohmann::json& workbook);

}  // namespace kobalist::demo
