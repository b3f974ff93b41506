#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "automation/chromium/chromium_process.h"
#include "automation/chromium/devtools_connection.h"
#include "automation/chromium/page_session.h"

namespace kobalist {

// One running browser process and what the adapter tracks of it: its tabs in creation
// order and the protocol sessions of the tabs it drives. Alerts on a driven tab are
// accepted; any other dialog is dismissed and fails that tab's next operation.
class ChromiumInstance {
 public:
  // Starts the browser and opens the protocol; throws OperationFailure when it cannot.
  ChromiumInstance(const std::string& executable, const std::vector<std::string>& arguments,
                   const std::string& profileDir);
  // Closes the browser (Shutdown).
  ~ChromiumInstance();
  ChromiumInstance(const ChromiumInstance&) = delete;
  ChromiumInstance& operator=(const ChromiumInstance&) = delete;

  bool IsRunning() const { return connection_.IsOpen(); }
  // Asks the browser to quit, waits for it to end and reaps it.
  void Shutdown();
  pid_t Pid() const { return process_ ? process_->Pid() : 0; }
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

  std::unique_ptr<ChromiumProcess> process_;
  DevToolsConnection connection_;
  std::vector<std::string> pageOrder_;
  std::map<std::string, std::string> closedTargets_;
  std::map<std::string, std::unique_ptr<PageSession>> sessionsByTarget_;
  std::map<std::string, PageSession*> sessionsById_;
};

}  // namespace kobalist
