/*
 * Turns the simulator's arguments into a CommandLine, starting from its defaults and overwriting
 * them from left to right, so a repeated option keeps its last value. Flags are handled first,
 * then options that take a value; the required ones are checked once the loop is done.
 */
#include "marketplace-sim/command_line.h"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace kobalist::marketplace_sim {
namespace {

template <typename Number>
Number ParseNumber(std::string_view option, std::string_view text, Number low, Number high) {
  Number value{};
  // from_chars stops at the first character that does not fit, so "80x" parses as 80 and only the
  // comparison of end rejects it. The range check catches what parses but is not allowed, such as
  // 65536 for a port.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    throw std::invalid_argument(std::string(option) + " wants a whole number from " +
                                std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
                                std::string(text) + "\"");
  }
  return value;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine result;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--no-login") {
      result.requireLogin = false;
      continue;
    }
    if (option == "--realistic-pages") {
      result.realisticPages = true;
      continue;
    }
    if (option == "--exit-with-parent") {
      result.exitWithParent = true;
      continue;
    }
    if (option != "--port" && option != "--listings" && option != "--delay-ms" &&
        option != "--seed") {
      throw std::invalid_argument("unknown argument \"" + std::string(option) + "\"");
    }
    if (i + 1 >= argc) throw std::invalid_argument(std::string(option) + " needs a value");
    const std::string_view value = argv[++i];
    if (option == "--port") {
      result.port = ParseNumber(option, value, 0, 65535);
    } else if (option == "--listings") {
      result.listingsFile = value;
    } else if (option == "--delay-ms") {
      result.maxDelayMs = ParseNumber(option, value, 0, std::numeric_limits<int>::max());
    } else {
      // The type is spelled out because the literal 0 is an int and would clash with the 64-bit
      // limit in deduction.
      result.seed =
          ParseNumber<std::uint64_t>(option, value, 0, std::numeric_limits<std::uint64_t>::max());
      // Needed because 0 is both the default and a valid seed.
      result.seedGiven = true;
    }
  }
  // Still -1 means the option was not given; 0 is accepted as a port.
  if (result.port < 0) throw std::invalid_argument("--port is required");
  if (result.listingsFile.empty()) throw std::invalid_argument("--listings is required");
  return result;
}

}  // namespace kobalist::marketplace_sim
