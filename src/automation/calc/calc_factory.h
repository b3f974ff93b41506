#pragma once

#include "automation/calc/calc_platform.h"
#include "automation/spreadsheet_factory.h"

namespace kobalist {

// The Calc platform's options for what the program asks of a spreadsheet application;
// test support that talks to the same office (the document probe) takes them too.
CalcPlatformOptions CalcOptionsFor(const SpreadsheetAdapterOptions& options);

}  // namespace kobalist
