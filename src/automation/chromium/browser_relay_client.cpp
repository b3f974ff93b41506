/*
 * Connects to the relay that serves a profile's browser, starting both when nothing answers at the
 * profile's address. An existing relay is tried first, and the start callback runs only when that
 * fails. A newly started relay reports one line, which decides whether to connect at once, wait
 * for another program's relay, or throw.
 */
#include "automation/chromium/browser_relay_client.h"

#include <chrono>
#include <thread>

#include "automation/chromium/browser_relay_start.h"
#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/chromium_texts.h"
#include "automation/chromium/relay/relay_texts.h"

namespace kobalist {
namespace {

using relay_start::RelayStream;

// Keep this in seconds: its count() goes into the failure message as a number of seconds.
constexpr auto kAnswerTimeout = std::chrono::seconds(20);
// Another program's relay for the profile has its lock but may not listen yet.
constexpr auto kListenTimeout = std::chrono::seconds(10);
constexpr auto kListenRetry = std::chrono::milliseconds(50);

// The deadline is looked at after a failed attempt, so at least one attempt is made.
RelayStream ConnectWhenListening(const std::string& address) {
  const auto deadline = std::chrono::steady_clock::now() + kListenTimeout;
  for (;;) {
    if (auto peer = relay_start::ConnectToRelayAt(address)) return std::move(*peer);
    if (std::chrono::steady_clock::now() > deadline) {
      throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                            relay_texts::OtherRelayNotListening(address));
    }
    std::this_thread::sleep_for(kListenRetry);
  }
}

// The defaults describe a relay that was already there: not started by this call, its browser's
// program unknown.
BrowserRelayConnection Connected(RelayStream peer, bool started = false,
                                 std::string browserExecutable = {}) {
  return {std::move(peer.stream), peer.relayPid, started, std::move(browserExecutable)};
}

}  // namespace

BrowserRelayConnection ConnectBrowserRelay(const std::string& profileDir,
                                           const std::function<BrowserStart()>& start) {
  const std::string address = relay_start::RelayAddressFor(profileDir);
  if (auto peer = relay_start::ConnectToRelayAt(address)) return Connected(std::move(*peer));
  const std::string relayProgram = RelayExecutable();
  relay_start::CheckRelayProgram(relayProgram);
  const BrowserStart browser = start();
  std::vector<std::string> command = {relayProgram};
  if (browser.endWithThisProgram) {
    command.insert(command.end(),
                   {"--end-with-process", std::to_string(relay_start::ThisProcessId())});
  }
  // The relay's own option comes before the address, and the browser's command line follows "--":
  // relay --end-with-process 4242 ADDRESS -- chromium ARGUMENTS.
  command.insert(command.end(), {address, "--", browser.executable});
  command.insert(command.end(), browser.arguments.begin(), browser.arguments.end());

  const std::optional<std::string> line = relay_start::StartRelayForAnswer(
      command, std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerTimeout));
  if (!line) {
    throw ChromiumFailure(FailureKind::kApplicationUnavailable, relay_texts::kRelayGaveNoAnswer,
                          relay_texts::WaitedSeconds(static_cast<int>(kAnswerTimeout.count())));
  }
  if (*line == "ready") {
    // The relay ends with its browser, which ends at once on a profile in use.
    auto peer = relay_start::ConnectToRelayAt(address);
    if (!peer) {
      throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                            chromium_texts::EndedRightAfterStart(browser.executable, profileDir));
    }
    return Connected(std::move(*peer), true, browser.executable);
  }
  // Another relay took the profile after the first attempt to connect. The browser command
  // prepared here goes unused, so the connection is not marked as started.
  if (*line == "running") return Connected(ConnectWhenListening(address));
  if (line->starts_with("failed: ")) {
    // Drops the 8 characters of "failed: ", leaving the relay's own reason: "failed: no memory"
    // becomes "no memory".
    throw ChromiumFailure(FailureKind::kApplicationUnavailable, relay_texts::kRelayFailed,
                          line->substr(8));
  }
  throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                        relay_texts::RelayEndedAtStart(relayProgram));
}

}  // namespace kobalist
