#include "automation/chromium/chromium_instance.h"

#include <signal.h>

#include "automation/chromium/chromium_failure.h"
#include "automation/chromium/chromium_texts.h"
#include "automation/chromium/relay/process_end.h"
#include "base/operation_failure.h"

namespace kobalist {

using nlohmann::json;

ChromiumInstance::ChromiumInstance(BrowserRelayConnection relay, const std::string& profileDir)
    : relay_(std::move(relay)),
      connection_(std::move(relay_.stream), BrowserTabs::HandledEvents(),
                  [this](const json& event) { tabs_.OnEvent(event); }) {
  try {
    connection_.Call("Target.setDiscoverTargets", {{"discover", true}});
    json processes = connection_.Call("SystemInfo.getProcessInfo");
    for (const json& process : processes.value("processInfo", json::array())) {
      if (process.value("type", std::string()) == "browser") browserPid_ = process.value("id", 0);
    }
  } catch (const OperationFailure&) {
    Disconnect();
    if (relay_.started) {
      throw ChromiumFailure(
          FailureKind::kApplicationUnavailable,
          chromium_texts::EndedRightAfterStart(relay_.browserExecutable, profileDir));
    }
    throw;
  }
}

ChromiumInstance::~ChromiumInstance() { Disconnect(); }

void ChromiumInstance::Disconnect() { connection_.Close(); }

void ChromiumInstance::QuitBrowser() {
  constexpr int kQuitMilliseconds = 10000;
  if (connection_.IsOpen()) {
    try {
      connection_.Post("Browser.close", json::object());
    } catch (const OperationFailure&) {
      // Gone already; the waits below find that out.
    }
  }
  Disconnect();
  // The relay ends after its browser; a relay that lingers ends its browser at SIGTERM.
  if (relay_.relayPid > 0 && !relay::WaitForProcessEnd(relay_.relayPid, kQuitMilliseconds)) {
    kill(relay_.relayPid, SIGTERM);
    if (!relay::WaitForProcessEnd(relay_.relayPid, kQuitMilliseconds)) {
      kill(relay_.relayPid, SIGKILL);
    }
  }
  if (browserPid_ > 0 && !relay::WaitForProcessEnd(browserPid_, kQuitMilliseconds)) {
    kill(browserPid_, SIGKILL);
  }
}

}  // namespace kobalist
