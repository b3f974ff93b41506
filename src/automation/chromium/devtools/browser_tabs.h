#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "automation/chromium/devtools/devtools_connection.h"
#include "automation/chromium/devtools/page_session.h"

namespace kobalist {

// The tabs of one browser as the adapter tracks them: their order of creation, which are
// closed or crashed, and the protocol sessions of the tabs it drives. A crashed tab is
// left out of the open tabs and fails its operations until it is reloaded. Alerts on a
// driven tab are accepted; any other dialog is dismissed and fails that tab's next
// operation.
class BrowserTabs {
 public:
  explicit BrowserTabs(DevToolsConnection& connection);

  // The events that OnEvent acts on, taken from its dispatch tables: the connection
  // parses these and drops the others unread.
  static std::set<std::string, std::less<>> HandledEvents();
  void OnEvent(const nlohmann::json& event);

  // The ids of the open tabs that are not crashed, in the order they were created.
  std::vector<std::string> PageTargets();
  // A new top-level window in front, of that outer size, on a blank page; returns its tab's
  // id.
  std::string CreateWindow(int width, int height);
  // Throws OperationFailure when the tab is gone or crashed.
  void CheckTargetOpen(const std::string& targetId) const;
  bool IsCrashed(const std::string& targetId) const { return crashedTargets_.contains(targetId); }
  // The tab's session, attached at first use.
  PageSession& Session(const std::string& targetId);

 private:
  using BrowserHandler = void (BrowserTabs::*)(const nlohmann::json& params);
  using SessionHandler = void (*)(BrowserTabs& tabs, PageSession& session,
                                  const nlohmann::json& params);
  struct BrowserEvent {
    std::string_view method;
    BrowserHandler handle;
  };
  struct SessionEvent {
    std::string_view method;
    SessionHandler handle;
  };
  static const BrowserEvent kBrowserEvents[];
  static const SessionEvent kSessionEvents[];

  void OnTargetCreated(const nlohmann::json& params);
  void OnTargetDestroyed(const nlohmann::json& params);
  void OnTargetCrashed(const nlohmann::json& params);
  void OnTargetInfoChanged(const nlohmann::json& params);
  void OnDetachedFromTarget(const nlohmann::json& params);
  void OnDialogOpening(PageSession& session, const nlohmann::json& params);
  void OnReloadedAfterCrash(PageSession& session);

  void CloseTarget(const std::string& targetId, const std::string& reason);
  void MarkCrashed(const std::string& targetId);
  void Remember(const std::string& targetId);

  DevToolsConnection& connection_;
  std::vector<std::string> pageOrder_;
  std::map<std::string, std::string> closedTargets_;
  std::set<std::string> crashedTargets_;
  std::map<std::string, std::unique_ptr<PageSession>> sessionsByTarget_;
  std::map<std::string, PageSession*, std::less<>> sessionsById_;
};

}  // namespace kobalist
