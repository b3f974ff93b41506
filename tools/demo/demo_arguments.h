#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "demo/form_input.h"

namespace kobalist::demo {

struct DemoArguments {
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
    "         [--screenshot FILE.png] [--statistics FILE.json]";

// Throws std::invalid_argument naming the offending argument.
DemoArguments ParseDemoArguments(int argc, const char* const* argv);

}  // namespace kobalist::demo
