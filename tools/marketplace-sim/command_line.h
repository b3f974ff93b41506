#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>

namespace kobalist::marketplace_sim {

struct CommandLine {
  int port = -1;
  std::filesystem::path listingsFile;
  int maxDelayMs = 0;
  bool requireLogin = true;
  // Stop when the process that started the simulator ends (a test that crashed).
  bool exitWithParent = false;
  // Seller pages weigh what a real site's do (benchmarks).
  bool realisticPages = false;
  std::uint64_t seed = 0;
  bool seedGiven = false;
};

inline constexpr const char* kUsage =
    "usage: marketplace-sim --port N --listings FILE [--delay-ms MAX] [--no-login] [--seed S] "
    "[--exit-with-parent] [--realistic-pages]";

// Throws std::invalid_argument naming the offending argument.
CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace kobalist::marketplace_sim
