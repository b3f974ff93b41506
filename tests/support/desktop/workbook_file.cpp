/*
 * Converts JSON rows into probe cells and has the office store them as an Excel 97 file.
 */
#include "tests/support/desktop/workbook_file.h"

#include <stdexcept>

#include "base/text_encoding.h"

namespace kobalist::demo {

std::vector<ProbeCell> WorkbookCells(const nlohmann::json& workbook) {
  std::vector<ProbeCell> cells;
  const nlohmann::json& rows = workbook.at("rows");
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const nlohmann::json& value = rows[r][c];
      // JSON indexes count from 0 and cells from 1, so rows[1][2] becomes row 2, column 3, cell
      // C2.
      ProbeCell cell{static_cast<int32_t>(r + 1), static_cast<int>(c + 1), ProbeCell::Kind::kText,
                     u"", u""};
      // A null adds no cell but still takes up its column, so later values keep their place.
      if (value.is_null()) continue;
      if (value.is_number()) {
        cell.kind = ProbeCell::Kind::kNumber;
        // The number travels as its JSON text, such as "12.5", which CreateWorkbook parses back.
        cell.content = FromUtf8(value.dump());
      } else if (value.is_string()) {
        cell.content = FromUtf8(value.get<std::string>());
      } else {
        throw std::invalid_argument("workbook cell " + std::to_string(r + 1) + "," +
                                    std::to_string(c + 1) + " is neither number, text nor null");
      }
      cells.push_back(std::move(cell));
    }
  }
  return cells;
}

void WriteXlsWorkbook(CalcDocumentProbe& office, const std::filesystem::path& path,
                      const nlohmann::json& workbook) {
  office.CreateWorkbook(path.u16string(), "MS Excel 97", WorkbookCells(workbook));
}

}  // namespace kobalist::demo
