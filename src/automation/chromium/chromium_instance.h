#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "automation/chromium/browser_relay_client.h"
#include "automation/chromium/devtools_connection.h"
#include "automation/chromium/page_session.h"

namespace kobalist {

// One running browser, reached through its relay, and what the adapter tracks of it: its
// tabs in creation order and the protocol sessions of the tabs it drives. Alerts on a
// driven tab are accepted; any other dialog is dismissed and fails that tab's next
// operation.
class ChromiumInstance {
 public:
  // Opens the protocol on the relay's connection; throws OperationFailure when the
  // browser does not answer.
  ChromiumInstance(BrowserRelayConnection relay, const std::string& profileDir);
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

  // The ids of the open tabs, in the order they were created.
  std::vector<std::string> PageTargets();
  // A new top-level window on a blank page; returns its tab's id.
  std::string CreateWindow();
  // Throws OperationFailure when the tab is gone.
  void CheckTargetOpen(const std::string& targetId);
  // The tab's session, attached at first use.
  PageSession& Session(const std::string& targetId);

 private:
  void OnEvent(const nlohmann::json& event);
  void OnSessionEvent(PageSession& session, const std::string& method,
                      const nlohmann::json& params);
  void CloseTarget(const std::string& targetId, const std::string& reason);

  BrowserRelayConnection relay_;
  pid_t browserPid_ = 0;
  DevToolsConnection connection_;
  std::vector<std::string> pageOrder_;
  std::map<std::string, std::string> closedTargets_;
  std::map<std::string, std::unique_ptr<PageSession>> sessionsByTarget_;
  std::map<std::string, PageSession*> sessionsById_;
};

}  // namespace kobalist
