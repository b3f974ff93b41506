#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/support/desktop/form_input.h"

namespace kobalist::demo {

struct DemoArguments {
  enum class Mode {
    // One run of the window with a scripted user, then the table.
    kRun,
    // Only writes the workbook rows as an .xls file (with a headless office of its own).
    kWriteWorkbook,
    // Only prints the table: the listings now against a saved state, the red rows as the
    // user's own office shows them.
    kReport,
  };
  Mode mode = Mode::kRun;
  // kWriteWorkbook: the .xls to write; kReport: the workbook open in the user's office.
  std::filesystem::path workbook;
  // kReport: the simulator's state saved before the run.
  std::filesystem::path stateBefore;
  std::string site;
  std::filesystem::path workbookRows;
  std::filesystem::path workDir;
  RunInputs inputs;
  // The login id typed at the login page; none: the simulator asks for no login.
  std::optional<std::string> loginId;
  bool headless = false;
  std::filesystem::path screenshot;
  std::filesystem::path statistics;
};

inline constexpr const char* kDemoUsage =
    "usage: kobalist-demo --site http://dmm.localhost:PORT --workbook-rows ROWS.json\n"
    "         --work-dir DIR --first N --last N [--search-by-sku] [--threshold T]\n"
    "         [--amount A] [--cancel-zero-stock] [--keep-stock] [--login ID] [--headless]\n"
    "         [--screenshot FILE.png] [--statistics FILE.json]\n"
    "       kobalist-demo --write-workbook FILE.xls --workbook-rows ROWS.json --work-dir DIR\n"
    "       kobalist-demo --report STATE-BEFORE.json --workbook FILE.xls --site URL\n"
    "         --workbook-rows ROWS.json --first N --last N";

// Throws std::invalid_argument naming the offending argument.
DemoArguments ParseDemoArguments(int argc, const char* const* argv);

}  // namespace kobalist::demo
