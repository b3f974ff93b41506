/*
 * Keeps track of the browser's tabs and of the protocol sessions of those being driven. OnEvent
 * looks an event's method up in one of two tables: without a session id it concerns the browser's
 * targets, with one it goes to the PageSession registered under that id. Session() attaches to a
 * tab on first use, and the events of that session then feed its PageSession. Closed and crashed
 * tabs are recorded by target id, and CheckTargetOpen turns such a record into a failure before
 * the tab is used.
 */
#include "automation/chromium/devtools/browser_tabs.h"

#include <algorithm>

#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/chromium_texts.h"
#include "base/text_encoding.h"

namespace kobalist {

using nlohmann::json;

namespace {

using chromium_texts::kPageCrashed;
using chromium_texts::kWindowClosed;

// A missing key reads as an empty string, but a value of another type makes the json library
// throw.
std::string Text(const json& params, const char* key) { return params.value(key, std::string()); }

}  // namespace

// Events of the browser as a whole (target discovery).
const BrowserTabs::BrowserEvent BrowserTabs::kBrowserEvents[] = {
    {"Target.targetCreated", &BrowserTabs::OnTargetCreated},
    {"Target.targetDestroyed", &BrowserTabs::OnTargetDestroyed},
    {"Target.targetCrashed", &BrowserTabs::OnTargetCrashed},
    {"Target.targetInfoChanged", &BrowserTabs::OnTargetInfoChanged},
    {"Target.detachedFromTarget", &BrowserTabs::OnDetachedFromTarget},
};

// Events of a driven tab's session. Lifecycle events stay off: the frames' navigated,
// started and stopped loading and the main frame's load event are all the busy tracking
// needs, at a fraction of the messages; the main world's execution contexts let page
// functions run without looking the document up first.
const BrowserTabs::SessionEvent BrowserTabs::kSessionEvents[] = {
    {"Page.javascriptDialogOpening",
     [](BrowserTabs& tabs, PageSession& session, const json& params) {
       tabs.OnDialogOpening(session, params);
     }},
    {"Page.frameNavigated",
     [](BrowserTabs&, PageSession& session, const json& params) {
       session.OnFrameNavigated(params.at("frame"));
     }},
    {"Page.frameStartedLoading",
     [](BrowserTabs&, PageSession& session, const json& params) {
       session.OnFrameStartedLoading(Text(params, "frameId"));
     }},
    {"Page.frameStoppedLoading",
     [](BrowserTabs&, PageSession& session, const json& params) {
       session.OnFrameStoppedLoading(Text(params, "frameId"));
     }},
    {"Page.frameRequestedNavigation",
     [](BrowserTabs&, PageSession& session, const json& params) {
       session.OnNavigationRequested(Text(params, "frameId"), Text(params, "disposition"),
                                     Text(params, "url"));
     }},
    {"Page.windowOpen",
     [](BrowserTabs&, PageSession& session, const json& params) {
       session.OnWindowOpen(Text(params, "url"), Text(params, "windowName"));
     }},
    {"Page.loadEventFired",
     [](BrowserTabs&, PageSession& session, const json&) { session.OnLoadEventFired(); }},
    {"Runtime.executionContextCreated",
     [](BrowserTabs&, PageSession& session, const json& params) {
       session.OnExecutionContextCreated(params.at("context"));
     }},
    {"Runtime.executionContextDestroyed",
     [](BrowserTabs&, PageSession& session, const json& params) {
       // A missing id reads as 0, the number that CallOnDocument takes for "no world yet".
       session.OnExecutionContextDestroyed(params.value("executionContextId", 0));
     }},
    {"Runtime.executionContextsCleared",
     [](BrowserTabs&, PageSession& session, const json&) { session.OnExecutionContextsCleared(); }},
    {"Inspector.targetCrashed", [](BrowserTabs& tabs, PageSession& session,
                                   const json&) { tabs.MarkCrashed(session.targetId()); }},
    {"Inspector.targetReloadedAfterCrash", [](BrowserTabs& tabs, PageSession& session,
                                              const json&) { tabs.OnReloadedAfterCrash(session); }},
};

// Only a reference is kept, so the connection must outlive this object; ChromiumInstance declares
// connection_ before tabs_ for that order.
BrowserTabs::BrowserTabs(DevToolsConnection& connection) : connection_(connection) {}

// Built from the two tables, so a row added there is included without a change here. It needs no
// object, since ChromiumInstance passes the set to the connection before tabs_ is constructed.
std::set<std::string, std::less<>> BrowserTabs::HandledEvents() {
  std::set<std::string, std::less<>> methods;
  for (const auto& event : kBrowserEvents) methods.emplace(event.method);
  for (const auto& event : kSessionEvents) methods.emplace(event.method);
  return methods;
}

void BrowserTabs::OnEvent(const json& event) {
  static const json kNoParams = json::object();
  const std::string method = Text(event, "method");
  auto found = event.find("params");
  const json& params = found != event.end() ? *found : kNoParams;
  auto sessionId = event.find("sessionId");
  if (sessionId == event.end()) {
    for (const auto& handled : kBrowserEvents) {
      if (handled.method == method) (this->*handled.handle)(params);
    }
    return;
  }
  auto session = sessionsById_.find(sessionId->get<std::string>());
  // An event for a session that Session() has not registered is dropped.
  if (session == sessionsById_.end()) return;
  for (const auto& handled : kSessionEvents) {
    if (handled.method == method) handled.handle(*this, *session->second, params);
  }
}

std::vector<std::string> BrowserTabs::PageTargets() {
  json targets = connection_.Call("Target.getTargets");
  std::set<std::string> open;
  for (const auto& info : targets.value("targetInfos", json::array())) {
    std::string id = Text(info, "targetId");
    if (Text(info, "type") == "page" && !crashedTargets_.contains(id)) open.insert(id);
  }
  std::vector<std::string> ordered;
  // Tabs already known keep their remembered order and the others follow, sorted by id. With
  // pageOrder_ B, A and open tabs A, B, C, the loop moves B and A over, leaving C to be appended:
  // B, A, C. A remembered id that is not open erases nothing and is skipped.
  for (const auto& id : pageOrder_) {
    if (open.erase(id)) ordered.push_back(id);
  }
  ordered.insert(ordered.end(), open.begin(), open.end());
  return ordered;
}

std::string BrowserTabs::CreateWindow(int width, int height) {
  // The size given here is the window's outer size, as Browser.setWindowBounds sets it; a
  // window made in the foreground is in front already.
  json created = connection_.Call(
      "Target.createTarget",
      {{"url", "about:blank"}, {"newWindow", true}, {"width", width}, {"height", height}});
  std::string targetId = Text(created, "targetId");
  // Remembered at once, so the tab has its place in the order whether or not its targetCreated
  // event has been handled; Remember ignores the second mention.
  Remember(targetId);
  return targetId;
}

// An ended connection is reported ahead of anything known about the tab, and a close ahead of a
// crash. A close is final, whereas a crash record is removed again when the tab reloads.
void BrowserTabs::CheckTargetOpen(const std::string& targetId) const {
  connection_.CheckOpen(chromium_texts::kWindowOperation);
  auto closed = closedTargets_.find(targetId);
  if (closed != closedTargets_.end()) {
    throw ChromiumFailure(FailureKind::kWindowClosed, chromium_texts::Closed(closed->second));
  }
  if (crashedTargets_.contains(targetId)) {
    throw ChromiumFailure(FailureKind::kWindowClosed, chromium_texts::Closed(kPageCrashed));
  }
}

PageSession& BrowserTabs::Session(const std::string& targetId) {
  CheckTargetOpen(targetId);
  auto found = sessionsByTarget_.find(targetId);
  if (found != sessionsByTarget_.end()) return *found->second;

  json attached =
      connection_.Call("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}});
  std::string sessionId = Text(attached, "sessionId");
  auto session = std::make_unique<PageSession>(targetId, sessionId);
  PageSession& page = *session;
  // Registered before the enabling calls below, because OnEvent would otherwise drop the events
  // they bring, such as the execution contexts that already exist. This map only points to the
  // session; sessionsByTarget_ owns it.
  sessionsById_[sessionId] = session.get();
  sessionsByTarget_[targetId] = std::move(session);

  // The tab answers in order, so the frame tree comes after the events are on. A tab that
  // does not answer (one whose renderer ended before this connection knew it) is left out
  // from now on, as a crashed one is.
  std::vector<json> replies;
  try {
    replies = connection_.CallAll({{"Page.enable"}, {"Runtime.enable"}, {"Page.getFrameTree"}},
                                  sessionId, connection_.bounds().attach);
  } catch (const OperationFailure& failure) {
    // Only this kind is taken as a tab that does not answer; other failures pass through
    // unchanged. MarkCrashed finds the session registered above and closes it, and later uses of
    // the tab fail in CheckTargetOpen without another wait.
    if (failure.kind() != FailureKind::kApplicationUnavailable) throw;
    MarkCrashed(targetId);
    throw ChromiumFailure(FailureKind::kWindowClosed, chromium_texts::kTabNotAnswering,
                          ToUtf8(failure.Description()));
  }
  // The last reply is the one to Page.getFrameTree; its root frame is the tab's main frame.
  const json& frame = replies.back().at("frameTree").at("frame");
  page.SetMainFrame(Text(frame, "id"), Text(frame, "loaderId"));
  return page;
}

void BrowserTabs::Remember(const std::string& targetId) {
  if (std::find(pageOrder_.begin(), pageOrder_.end(), targetId) == pageOrder_.end()) {
    pageOrder_.push_back(targetId);
  }
}

void BrowserTabs::OnTargetCreated(const json& params) {
  const json& info = params.at("targetInfo");
  // Other kinds of target, such as workers, get no place in the tab order.
  if (Text(info, "type") == "page") Remember(Text(info, "targetId"));
}

void BrowserTabs::OnTargetDestroyed(const json& params) {
  CloseTarget(Text(params, "targetId"), kWindowClosed);
}

void BrowserTabs::OnTargetCrashed(const json& params) { MarkCrashed(Text(params, "targetId")); }

void BrowserTabs::OnTargetInfoChanged(const json& params) {
  // A tab that was not driven tells of its reload only by committing a page; a driven one
  // says so on its session.
  std::string targetId = Text(params.at("targetInfo"), "targetId");
  // For a driven tab the crash record stays until OnReloadedAfterCrash, which also reopens the
  // session; removing it here would make the tab look usable while its session is still closed.
  if (!sessionsByTarget_.contains(targetId)) crashedTargets_.erase(targetId);
}

void BrowserTabs::OnDetachedFromTarget(const json& params) {
  auto session = sessionsById_.find(Text(params, "sessionId"));
  // The event names the session that was detached, so the tab is found through it. A detached tab
  // counts as closed even if its window is still there.
  if (session != sessionsById_.end()) CloseTarget(session->second->targetId(), kWindowClosed);
}

void BrowserTabs::OnDialogOpening(PageSession& session, const json& params) {
  std::string type = Text(params, "type");
  bool alert = type == "alert";
  // The page's script stands still until the dialog is answered, so the answer goes out first,
  // without waiting for a reply. An alert is accepted and leaves no failure. A "confirm" gets
  // accept false and leaves a pending failure, which the window's next check of the session
  // throws.
  connection_.Post("Page.handleJavaScriptDialog", {{"accept", alert}}, session.sessionId());
  if (!alert) {
    session.SetPendingFailure(ChromiumFailure(
        FailureKind::kPageFailed,
        chromium_texts::DialogShown(Text(params, "url"), type, Text(params, "message"))));
  }
}

void BrowserTabs::OnReloadedAfterCrash(PageSession& session) {
  crashedTargets_.erase(session.targetId());
  // MarkCrashed closed the session on the connection, so it is reopened before the PageSession is
  // told of the reload.
  connection_.ReopenSession(session.sessionId());
  session.OnReloadedAfterCrash();
}

// Reached from the browser's crash event, the session's own one and a failed attach; repeating it
// adds no second record. The id stays in pageOrder_, so a tab that reloads returns to its old
// place.
void BrowserTabs::MarkCrashed(const std::string& targetId) {
  crashedTargets_.insert(targetId);
  auto session = sessionsByTarget_.find(targetId);
  if (session != sessionsByTarget_.end()) {
    connection_.CloseSession(session->second->sessionId(), kPageCrashed);
  }
}

void BrowserTabs::CloseTarget(const std::string& targetId, const std::string& reason) {
  // emplace keeps the first reason when a tab is reported twice, for instance as detached and then
  // destroyed.
  closedTargets_.emplace(targetId, reason);
  pageOrder_.erase(std::remove(pageOrder_.begin(), pageOrder_.end(), targetId), pageOrder_.end());
  // The session is closed on the connection but stays in both maps, so references handed out by
  // Session(), like the one held by Navigate's reply handler, remain valid.
  auto session = sessionsByTarget_.find(targetId);
  if (session != sessionsByTarget_.end()) {
    connection_.CloseSession(session->second->sessionId(), reason);
  }
}

}  // namespace kobalist
