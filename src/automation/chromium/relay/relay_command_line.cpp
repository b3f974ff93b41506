/*
 * Reads the relay's arguments from the front: an optional pair first, then address, separator and
 * browser, with the rest passed on untouched.
 */
#include "automation/chromium/relay/relay_command_line.h"

#include <charconv>

namespace kobalist::relay {

std::optional<RelayCommandLine> ParseRelayCommandLine(const std::vector<std::string>& arguments) {
  RelayCommandLine parsed;
  size_t next = 0;
  if (arguments.size() > 1 && arguments[0] == "--end-with-process") {
    const std::string& text = arguments[1];
    uint32_t pid = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
    // Parsing stops at the first character that is no digit, so "12x" is refused because end falls
    // short; an overflowing number and 0 are refused too.
    if (error != std::errc() || end != text.data() + text.size() || pid == 0) return std::nullopt;
    parsed.endWithProcess = pid;
    next = 2;
  }
  // After the optional pair next is 2, so at least five arguments are needed.
  if (next + 2 >= arguments.size() || arguments[next + 1] != "--") return std::nullopt;
  parsed.address = arguments[next];
  parsed.browser = arguments[next + 2];
  parsed.browserArguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(next + 3),
                                 arguments.end());
  return parsed;
}

std::string RelayUsage(std::string_view addressName) {
  return "usage: kobalist-browser-relay [--end-with-process PID] " + std::string(addressName) +
         " -- BROWSER [ARGUMENT...]";
}

}  // namespace kobalist::relay
