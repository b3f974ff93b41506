#include "automation/chromium/browser_relay_client.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "automation/chromium/chromium_failure.h"
#include "automation/chromium/chromium_texts.h"
#include "automation/chromium/posix_file_stream.h"
#include "automation/chromium/relay/relay_endpoint.h"
#include "automation/chromium/relay/relay_texts.h"
#include "automation/forked_exec.h"

namespace kobalist {
namespace {

using relay::UniqueFd;

constexpr int kAnswerTimeoutMilliseconds = 20000;
// Another program's relay for the profile has its lock but may not listen yet.
constexpr auto kListenTimeout = std::chrono::seconds(10);
constexpr auto kListenRetry = std::chrono::milliseconds(50);

std::string ErrnoText(int error) { return std::strerror(error); }

// Starts the relay detached from this program: in a session of its own (out of reach of
// the terminal's signals) and not our child (the forked middle process ends at once), so
// nothing of it waits on this program. Returns the read end of its answer.
UniqueFd StartRelay(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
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
    if (fork() != 0) _exit(0);
    ExecInForkedChild(args.data(), devNull.get(), answerWrite.get(), devNull.get());
  }
  if (middle < 0) {
    throw ChromiumFailure(FailureKind::kSystemRefused, relay_texts::kRelayNotStarted,
                          ErrnoText(errno));
  }
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  return answerRead;
}

// The relay's one line of answer; empty when it ended without one.
std::string ReadAnswer(int answer) {
  std::string line;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMilliseconds);
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{answer, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      throw ChromiumFailure(FailureKind::kApplicationUnavailable, relay_texts::kRelayGaveNoAnswer,
                            relay_texts::WaitedSeconds(kAnswerTimeoutMilliseconds / 1000));
    }
    char buffer[512];
    const ssize_t count = read(answer, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    line.append(buffer, static_cast<size_t>(count));
  }
  return line.substr(0, line.find('\n'));
}

relay::RelayPeer ConnectWhenListening(const relay::RelayAddress& address) {
  const auto deadline = std::chrono::steady_clock::now() + kListenTimeout;
  for (;;) {
    if (auto peer = relay::ConnectToRelay(address)) return std::move(*peer);
    if (std::chrono::steady_clock::now() > deadline) {
      throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                            relay_texts::OtherRelayNotListening(address.socketPath));
    }
    std::this_thread::sleep_for(kListenRetry);
  }
}

}  // namespace

std::string RelayExecutable() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) {
    throw ChromiumFailure(FailureKind::kApplicationUnavailable, relay_texts::kRelayNotFound,
                          relay_texts::ProgramPlaceUnknown(ErrnoText(errno)));
  }
  std::string folder(path, static_cast<size_t>(length));
  folder.erase(folder.rfind('/') + 1);
  return folder + "kobalist-browser-relay";
}

BrowserRelayConnection ConnectBrowserRelay(const std::string& profileDir,
                                           const std::function<BrowserStart()>& start) {
  const relay::RelayAddress address = relay::RelayAddressForProfile(profileDir);
  if (auto peer = relay::ConnectToRelay(address)) {
    return {std::make_unique<PosixFileStream>(std::move(peer->socket)), peer->relayPid, false, {}};
  }
  const std::string relayProgram = RelayExecutable();
  if (access(relayProgram.c_str(), X_OK) != 0) {
    throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                          relay_texts::RelayProgramMissing(relayProgram), ErrnoText(errno));
  }
  const BrowserStart browser = start();
  std::vector<std::string> argv = {relayProgram};
  if (browser.endWithThisProgram) {
    argv.insert(argv.end(), {"--end-with-process", std::to_string(getpid())});
  }
  argv.insert(argv.end(), {address.socketPath, "--", browser.executable});
  argv.insert(argv.end(), browser.arguments.begin(), browser.arguments.end());

  UniqueFd answer = StartRelay(argv);
  const std::string line = ReadAnswer(answer.get());
  if (line == "ready") {
    // The relay ends with its browser, which ends at once on a profile in use.
    auto peer = relay::ConnectToRelay(address);
    if (!peer) {
      throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                            chromium_texts::EndedRightAfterStart(browser.executable, profileDir));
    }
    return {std::make_unique<PosixFileStream>(std::move(peer->socket)), peer->relayPid, true,
            browser.executable};
  }
  if (line == "running") {
    relay::RelayPeer peer = ConnectWhenListening(address);
    return {std::make_unique<PosixFileStream>(std::move(peer.socket)), peer.relayPid, false, {}};
  }
  if (line.starts_with("failed: ")) {
    throw ChromiumFailure(FailureKind::kApplicationUnavailable, relay_texts::kRelayFailed,
                          line.substr(8));
  }
  throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                        relay_texts::RelayEndedAtStart(relayProgram));
}

}  // namespace kobalist
