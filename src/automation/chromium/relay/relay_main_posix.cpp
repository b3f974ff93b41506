// kobalist-browser-relay: starts the browser on a DevTools pipe and holds that pipe, so the
// browser and its windows outlive the program; the program of now and any later one reach
// the browser through a private socket of this user. Its command line (ADDRESS a socket
// path) and its answer are relay_command_line.h's.
//
// It ends when the browser ends (and closes the browser once its last window has closed
// with no program connected), at SIGTERM or SIGINT (closing the pipe, which ends the
// browser), and with --end-with-process when that process ends (tests and the demo, whose
// browsers must not outlive them).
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

#include "automation/chromium/relay/browser_relay_posix.h"
#include "automation/chromium/relay/chromium_process_posix.h"
#include "automation/chromium/relay/relay_command_line.h"
#include "automation/chromium/relay/relay_endpoint_posix.h"
#include "automation/chromium/relay/relay_texts.h"
#include "base/operation_failure.h"
#include "posix/errno_text.h"

namespace {

using kobalist::ErrnoText;
using kobalist::UniqueFd;
using kobalist::relay::RelayCommandLine;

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

int Relay(const RelayCommandLine& arguments) {
  UniqueFd watched;
  if (arguments.endWithProcess) {
    watched = UniqueFd(static_cast<int>(
        syscall(SYS_pidfd_open, static_cast<pid_t>(*arguments.endWithProcess), 0)));
    if (!watched.valid()) {
      Answer(kobalist::relay::FailedAnswer(kobalist::relay_texts::WatchedProcessUnavailable(
          *arguments.endWithProcess, ErrnoText(errno))));
      return 1;
    }
  }
  UniqueFd stop = StopSignals();
  auto listener =
      kobalist::relay::RelayListener::Listen(kobalist::relay::RelayAddressAt(arguments.address));
  if (!listener) {
    Answer(kobalist::relay::kRunningAnswer);
    return 0;
  }
  kobalist::ChromiumProcess browser(arguments.browser, arguments.browserArguments);
  {
    kobalist::relay::BrowserRelay relay(*listener, browser.Socket(), stop.get(), watched.get());
    Answer(kobalist::relay::kReadyAnswer);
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
  const std::optional<RelayCommandLine> arguments =
      kobalist::relay::ParseRelayCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!arguments) {
    Answer(kobalist::relay::FailedAnswer(kobalist::relay::RelayUsage("SOCKET")));
    return 2;
  }
  try {
    return Relay(*arguments);
  } catch (const kobalist::OperationFailure& failure) {
    Answer(kobalist::relay::FailedAnswer(failure.what()));
    return 1;
  }
}
