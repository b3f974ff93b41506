#pragma once

#include <com/sun/star/frame/XModel.hpp>
#include <filesystem>
#include <rtl/ustring.hxx>
#include <string>
#include <vector>

#include "automation/calc/office_connection.h"

namespace kobalist::calc {

// The path made absolute and normal, as the office names the file it loads. Throws
// OperationFailure for the empty path and paths that cannot be made absolute.
std::filesystem::path FilePath(const std::u16string& path);
// The file URL of an absolute path (percent-encoded UTF-8). Throws OperationFailure.
rtl::OUString FileUrl(const std::filesystem::path& path);

bool IsSpreadsheet(const css::uno::Reference<css::uno::XInterface>& component);
// The spreadsheet documents loaded in the office from the file at path, in the office's
// order: the same file, however its path is spelt (links, "..", a second hard link).
// Throws css::uno::Exception as the office raises it.
std::vector<css::uno::Reference<css::frame::XModel>> LoadedSpreadsheets(
    const OfficeConnection& office, const std::filesystem::path& path);

}  // namespace kobalist::calc
