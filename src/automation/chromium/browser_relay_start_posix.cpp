/*
 * Reaches the browser relay on POSIX systems: finds its program and socket, connects to it, or
 * launches it and reads its one line of answer. StartRelay forks twice and hands back the read end
 * of a pipe, which StartRelayForAnswer polls until a line, the end of the pipe or the timeout.
 * This program's copy of the write end closes when StartRelay returns, so a relay that ends
 * without a word shows as end of file and not as a timeout.
 */
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "automation/chromium/browser_relay_client.h"
#include "automation/chromium/browser_relay_start.h"
#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/file_stream_posix.h"
#include "automation/chromium/relay/relay_endpoint_posix.h"
#include "automation/chromium/relay/relay_texts.h"
#include "posix/errno_text.h"
#include "posix/forked_exec.h"
#include "posix/this_program.h"

namespace kobalist {
namespace {

// Starts the relay detached from this program: in a session of its own (out of reach of
// the terminal's signals) and not our child (the forked middle process ends at once), so
// nothing of it waits on this program. Returns the read end of its answer.
UniqueFd StartRelay(const std::vector<std::string>& command) {
  // The pointers refer into command's strings, so command must stay unchanged until the exec; the
  // closing null ends the list, as exec requires.
  std::vector<char*> args;
  args.reserve(command.size() + 1);
  for (const std::string& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int answer[2];
  if (pipe2(answer, O_CLOEXEC) != 0) {
    throw ChromiumFailure(FailureKind::kSystemRefused, relay_texts::kRelayNotStarted,
                          ErrnoText(errno));
  }
  UniqueFd answerRead(answer[0]);
  UniqueFd answerWrite(answer[1]);
  // Prepared before fork: the child may only make async-signal-safe calls.
  UniqueFd devNull(open("/dev/null", O_RDWR | O_CLOEXEC));
  if (!devNull.valid()) {
    throw ChromiumFailure(FailureKind::kSystemRefused, relay_texts::kRelayNotStarted,
                          "/dev/null: " + ErrnoText(errno));
  }
  const pid_t middle = fork();
  if (middle == 0) {
    setsid();
    // A failed second fork gives -1 and ends here too: no relay runs, and the caller sees only an
    // answer pipe that closes without text.
    if (fork() != 0) _exit(0);
    ExecInForkedChild(args.data(), devNull.get(), answerWrite.get(), devNull.get());
  }
  if (middle < 0) {
    throw ChromiumFailure(FailureKind::kSystemRefused, relay_texts::kRelayNotStarted,
                          ErrnoText(errno));
  }
  int status = 0;
  // Reaps the middle process, which would otherwise stay as a zombie; the wait is short, since it
  // exits right after its own fork.
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  return answerRead;
}

}  // namespace

std::string RelayExecutable() {
  std::string folder = ThisProgramPath();
  if (folder.empty()) {
    throw ChromiumFailure(FailureKind::kApplicationUnavailable, relay_texts::kRelayNotFound,
                          relay_texts::ProgramPlaceUnknown(ErrnoText(errno)));
  }
  // Keeps the slash: in /opt/app/tool the last one is at 8, so erasing from 9 leaves /opt/app/.
  folder.erase(folder.rfind('/') + 1);
  return folder + "kobalist-browser-relay";
}

namespace relay_start {

std::string RelayAddressFor(const std::string& profileDir) {
  return relay::RelayAddressForProfile(profileDir).socketPath;
}

std::optional<RelayStream> ConnectToRelayAt(const std::string& address) {
  auto peer = relay::ConnectToRelay(relay::RelayAddressAt(address));
  if (!peer) return std::nullopt;
  return RelayStream{std::make_unique<PosixFileStream>(std::move(peer->socket)), peer->relayPid};
}

void CheckRelayProgram(const std::string& program) {
  if (access(program.c_str(), X_OK) != 0) {
    throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                          relay_texts::RelayProgramMissing(program), ErrnoText(errno));
  }
}

std::optional<std::string> StartRelayForAnswer(const std::vector<std::string>& command,
                                               std::chrono::milliseconds timeout) {
  UniqueFd answer = StartRelay(command);
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{answer.get(), POLLIN, 0};
    // Past the deadline the time left is negative, which poll would take as no limit at all;
    // clamped to 0 it still picks up bytes already waiting and otherwise returns at once.
    const int ready = poll(&readable, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char buffer[512];
    const ssize_t count = read(answer.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    // At end of file, whatever came before is returned, even without a line end.
    if (count <= 0) break;
    line.append(buffer, static_cast<size_t>(count));
  }
  return line.substr(0, line.find('\n'));
}

pid_t ThisProcessId() { return getpid(); }

}  // namespace relay_start
}  // namespace kobalist
