#pragma once

#include <sys/types.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "automation/chromium/browser_relay_client.h"
#include "automation/chromium/devtools/browser_tabs.h"
#include "automation/chromium/devtools/devtools_connection.h"

namespace kobalist {

// One running browser, reached through its relay: its protocol connection and its tabs.
class ChromiumInstance {
 public:
  // Opens the protocol on the relay's connection; throws OperationFailure when the
  // browser does not answer.
  // browserName: the browser's name for failure texts, when known.
  ChromiumInstance(BrowserRelayConnection relay, const std::string& profileDir,
                   DevToolsBounds bounds, const std::string& browserName);
  // Disconnects; the browser runs on.
  ~ChromiumInstance();
  ChromiumInstance(const ChromiumInstance&) = delete;
  ChromiumInstance& operator=(const ChromiumInstance&) = delete;

  bool IsRunning() const { return connection_.IsOpen(); }
  // Leaves the browser: the relay detaches this connection's tab sessions, and the browser
  // and its windows stay for a later connection.
  void Disconnect();
  // Asks the browser to quit and waits, by their process ids, for the browser and its
  // relay to end; kills what lingers. For tests and the demo, whose browsers are their own.
  void QuitBrowser();
  // The browser's main process; 0 when it did not say.
  pid_t Pid() const { return browserPid_; }
  pid_t RelayPid() const { return relay_.relayPid; }
  DevToolsConnection& connection() { return connection_; }
  const DevToolsConnection& connection() const { return connection_; }

  BrowserTabs& tabs() { return tabs_; }

 private:
  BrowserRelayConnection relay_;
  pid_t browserPid_ = 0;
  DevToolsConnection connection_;
  BrowserTabs tabs_{connection_};
};

}  // namespace kobalist
