/*
 * Brings up the DevTools protocol on a relay's connection, notes the browser's process id and ends
 * the link again. Events go from the connection to tabs_, which makes its own calls over the same
 * connection. Disconnecting, also done on destruction, leaves the browser running, while
 * QuitBrowser asks it to close and then waits for the processes to end.
 */
#include "automation/chromium/chromium_instance.h"

#include "automation/chromium/browser_end.h"
#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/chromium_texts.h"
#include "base/operation_failure.h"

namespace kobalist {

using nlohmann::json;

ChromiumInstance::ChromiumInstance(BrowserRelayConnection relay, const std::string& profileDir,
                                   DevToolsBounds bounds, const std::string& browserName)
    : relay_(std::move(relay)),
      connection_(
          std::move(relay_.stream), BrowserTabs::HandledEvents(),
          [this](const json& event) { tabs_.OnEvent(event); }, bounds) {
  connection_.SetBrowserName(browserName);
  try {
    const std::vector<json> replies = connection_.CallAll(
        {{"Target.setDiscoverTargets", {{"discover", true}}}, {"SystemInfo.getProcessInfo"}});
    // The last reply answers SystemInfo.getProcessInfo; without a "browser" entry browserPid_
    // stays 0.
    for (const json& process : replies.back().value("processInfo", json::array())) {
      if (process.value("type", std::string()) == "browser") browserPid_ = process.value("id", 0);
    }
  } catch (const OperationFailure&) {
    // The destructor does not run for an object whose constructor throws, so the connection is
    // closed here.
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
  if (connection_.IsOpen()) {
    try {
      connection_.Post("Browser.close", json::object());
    } catch (const OperationFailure&) {
      // Gone already; the waits find that out.
    }
  }
  Disconnect();
  AwaitBrowserEnd(relay_.relayPid, browserPid_);
}

}  // namespace kobalist
