/*
 * Translates the program's general spreadsheet options into Calc's own and builds the CalcPlatform
 * from them; launchTimeout is not carried over, so its default of 60 seconds holds.
 */
#include "automation/calc/calc_factory.h"

namespace kobalist {

CalcPlatformOptions CalcOptionsFor(const SpreadsheetAdapterOptions& options) {
  CalcPlatformOptions calc;
  calc.headless = options.headless;
  calc.profileDir = options.profileDir;
  calc.pipeName = options.channelName;
  calc.endLaunchedOffice = options.endWithThisProgram;
  return calc;
}

std::unique_ptr<SpreadsheetPlatform> MakeSpreadsheetPlatform(
    const SpreadsheetAdapterOptions& options) {
  return std::make_unique<CalcPlatform>(CalcOptionsFor(options));
}

}  // namespace kobalist
