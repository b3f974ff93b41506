#pragma once

#include <memory>
#include <string>

#include "automation/spreadsheet_port.h"

namespace kobalist {

// What the program asks of this platform's spreadsheet application. Each spreadsheet
// adapter folder defines MakeSpreadsheetPlatform for its platform; the build links one.
struct SpreadsheetAdapterOptions {
  // Without windows (tests).
  bool headless = false;
  // The application's profile folder; empty: the user's own.
  std::string profileDir;
  // The name the application is reached by where the platform has one (LibreOffice's UNO
  // pipe); empty: the per-user default.
  std::string channelName;
  // An application the platform launches ends when this program ends, however it ends
  // (tests, the demo). Otherwise it belongs to the user and runs on.
  bool endWithThisProgram = false;
};

std::unique_ptr<SpreadsheetPlatform> MakeSpreadsheetPlatform(
    const SpreadsheetAdapterOptions& options);

}  // namespace kobalist
