#include "automation/com/excel_platform.h"
#include "automation/spreadsheet_factory.h"
#include "base/text_encoding.h"

namespace kobalist {

// Excel is reached by its ProgID, which channelName may name instead (a test's stand-in).
// Excel keeps no profile of ours, and one it launched stays with the user: headless,
// profileDir and endWithThisProgram have nothing to act on. REQUIRES: the caller's thread
// holds a com::ComApartment for the platform's life.
std::unique_ptr<SpreadsheetPlatform> MakeSpreadsheetPlatform(
    const SpreadsheetAdapterOptions& options) {
  if (options.channelName.empty()) return std::make_unique<com::ExcelPlatform>();
  return std::make_unique<com::ExcelPlatform>(FromUtf8(options.channelName));
}

}  // namespace kobalist
