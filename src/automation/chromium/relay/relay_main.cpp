// kobalist-browser-relay: starts the browser on a DevTools pipe and holds that pipe, so the
// browser and its windows outlive the program; the program of now and any later one reach
// the browser through a private socket of this user.
//
//   kobalist-browser-relay [--end-with-process PID] SOCKET -- BROWSER [ARGUMENT...]
//
// On standard output it answers one line, then closes it: "ready" once it listens and
// the browser has started, "running" when another relay already holds SOCKET, or
// "failed: " and the reason. It ends when the browser ends (and closes the browser once
// its last window has closed with no program connected), at SIGTERM or SIGINT (closing the
// pipe, which ends the browser), and with --end-with-process when that process ends (tests
// and the demo, whose browsers must not outlive them).
#include <fcntl.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "automation/chromium/relay/browser_relay.h"
#include "automation/chromium/relay/chromium_process.h"
#include "automation/chromium/relay/relay_endpoint.h"
#include "base/operation_failure.h"

namespace {

using kobalist::relay::UniqueFd;

struct Arguments {
  std::string socketPath;
  std::string browser;
  std::vector<std::string> browserArguments;
  std::optional<pid_t> endWithProcess;
};

std::optional<Arguments> Parse(int argc, char* argv[]) {
  Arguments parsed;
  int next = 1;
  if (next + 1 < argc && std::strcmp(argv[next], "--end-with-process") == 0) {
    char* end = nullptr;
    const long pid = std::strtol(argv[next + 1], &end, 10);
    if (*end != '\0' || pid <= 0) return std::nullopt;
    parsed.endWithProcess = static_cast<pid_t>(pid);
    next += 2;
  }
  if (next + 2 >= argc || std::strcmp(argv[next + 1], "--") != 0) return std::nullopt;
  parsed.socketPath = argv[next];
  parsed.browser = argv[next + 2];
  for (int i = next + 3; i < argc; ++i) parsed.browserArguments.emplace_back(argv[i]);
  return parsed;
}

// The one line of the answer; standard output is closed after it.
void Answer(const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devNull >= 0) {
    dup2(devNull, STDOUT_FILENO);
    close(devNull);
  }
}

UniqueFd StopSignals() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  sigprocmask(SIG_BLOCK, &stops, nullptr);
  return UniqueFd(signalfd(-1, &stops, SFD_CLOEXEC));
}

int Relay(const Arguments& arguments) {
  UniqueFd watched;
  if (arguments.endWithProcess) {
    watched = UniqueFd(static_cast<int>(syscall(SYS_pidfd_open, *arguments.endWithProcess, 0)));
    if (!watched.valid()) {
      Answer("failed: process " + std::to_string(*arguments.endWithProcess) +
             " to end with: " + std::strerror(errno));
      return 1;
    }
  }
  UniqueFd stop = StopSignals();
  auto listener =
      kobalist::relay::RelayListener::Listen(kobalist::relay::RelayAddressAt(arguments.socketPath));
  if (!listener) {
    Answer("running");
    return 0;
  }
  kobalist::ChromiumProcess browser(arguments.browser, arguments.browserArguments);
  {
    kobalist::relay::BrowserRelay relay(*listener, browser.Socket(), stop.get(), watched.get());
    Answer("ready");
    relay.Run();
    // No client may come in while the browser ends; the socket goes with the listener.
    listener.reset();
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // What the relay makes (its socket) is for this user only.
  umask(077);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  const std::optional<Arguments> arguments = Parse(argc, argv);
  if (!arguments) {
    Answer(
        "failed: usage: kobalist-browser-relay [--end-with-process PID] SOCKET -- BROWSER "
        "[ARGUMENT...]");
    return 2;
  }
  try {
    return Relay(*arguments);
  } catch (const kobalist::OperationFailure& failure) {
    Answer(std::string("failed: ") + failure.what());
    return 1;
  }
}
