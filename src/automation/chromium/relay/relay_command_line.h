#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The relay program's command line and its one line of answer, the same on every platform:
//
//   kobalist-browser-relay [--end-with-process PID] ADDRESS -- BROWSER [ARGUMENT...]
//
// ADDRESS is where the relay listens (a socket path, or a pipe name on Windows). The answer,
// on standard output, which is closed after it: "ready" once it listens and the browser has
// started, "running" when another relay already holds ADDRESS, or "failed: " and the reason.
namespace kobalist::relay {

struct RelayCommandLine {
  std::string address;
  std::string browser;
  std::vector<std::string> browserArguments;
  // The process whose end ends the relay and its browser (tests and the demo).
  std::optional<uint32_t> endWithProcess;
};

// arguments: those after the program's name, in UTF-8. nullopt when they do not follow the
// form above.
std::optional<RelayCommandLine> ParseRelayCommandLine(const std::vector<std::string>& arguments);

// addressName names ADDRESS as this platform has it ("SOCKET", "PIPE-NAME").
std::string RelayUsage(std::string_view addressName);

inline constexpr char kReadyAnswer[] = "ready";
inline constexpr char kRunningAnswer[] = "running";
inline std::string FailedAnswer(std::string_view reason) {
  return "failed: " + std::string(reason);
}

}  // namespace kobalist::relay
