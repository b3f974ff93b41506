/*
 * Follows the browser's tabs through DevTools events and attaches a session to a tab when one is
 * first asked for. OnEvent routes each message by its sessionId: without one it goes to the
 * browser-wide handlers, with a known one to the handlers of that tab's PageSession. The handlers
 * keep the order of the pages and the sets of closed and crashed targets, which PageTargets and
 * CheckTargetOpen read. sessionsByTarget_ owns the sessions and sessionsById_ only points to them,
 * so the two must change together.
 */
#include "automation/chromium/browser_tabs.h"

#include <algorithm>

#include "automation/chromium/chromium_failure.h"
#include "automation/chromium/chromium_texts.h"

namespace kobalist {

using nlohmann::json;

namespace {

using chromium_texts::kPageCrashed;
using chromium_texts::kWindowClosed;

// A missing key gives the empty text, but a value that is there and not a string makes the JSON
// library throw.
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
// needs, at a fraction of the messages.
const BrowserTabs::SessionEvent BrowserTabs::kSessionEvents[] = {
    {"Page.javascriptDialogOpening", &BrowserTabs::OnDialogOpening},
    {"Page.frameNavigated", &BrowserTabs::OnFrameNavigated},
    {"Page.frameStartedLoading", &BrowserTabs::OnFrameStartedLoading},
    {"Page.frameStoppedLoading", &BrowserTabs::OnFrameStoppedLoading},
    {"Page.frameRequestedNavigation", &BrowserTabs::OnFrameRequestedNavigation},
    {"Page.windowOpen", &BrowserTabs::OnWindowOpen},
    {"Page.loadEventFired", &BrowserTabs::OnLoadEventFired},
    {"Inspector.targetCrashed", &BrowserTabs::OnSessionCrashed},
    {"Inspector.targetReloadedAfterCrash", &BrowserTabs::OnReloadedAfterCrash},
};

BrowserTabs::BrowserTabs(DevToolsConnection& connection) : connection_(connection) {}

// Built from the same two tables OnEvent searches, so a new table row is enough to have its event
// both listed and handled.
std::set<std::string, std::less<>> BrowserTabs::HandledEvents() {
  std::set<std::string, std::less<>> methods;
  for (const auto& event : kBrowserEvents) methods.emplace(event.method);
  for (const auto& event : kSessionEvents) methods.emplace(event.method);
  return methods;
}

void BrowserTabs::OnEvent(const json& event) {
  static const json kNoParams = json::object();
  // The event's outer object holds method, params and sessionId; the handlers get params alone, or
  // an empty object when the event has none.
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
  // Sessions that Session() did not attach, such as those ChromiumBrowser opens for its tests, are
  // not in the map, and their events are dropped.
  if (session == sessionsById_.end()) return;
  for (const auto& handled : kSessionEvents) {
    if (handled.method == method) (this->*handled.handle)(*session->second, params);
  }
}

std::vector<std::string> BrowserTabs::PageTargets() {
  json targets = connection_.Call("Target.getTargets");
  std::set<std::string> open;
  for (const auto& info : targets.value("targetInfos", json::array())) {
    std::string id = Text(info, "targetId");
    // A crashed tab is left out of the list but keeps its place in pageOrder_, so it returns to
    // the same position once its mark is cleared.
    if (Text(info, "type") == "page" && !crashedTargets_.contains(id)) open.insert(id);
  }
  std::vector<std::string> ordered;
  for (const auto& id : pageOrder_) {
    // erase both tests and removes, so what is left in open are pages no event has told of yet;
    // they follow in the order of their ids. With pageOrder_ C, A, B and open A, C, D the result
    // is C, A, D.
    if (open.erase(id)) ordered.push_back(id);
  }
  ordered.insert(ordered.end(), open.begin(), open.end());
  return ordered;
}

std::string BrowserTabs::CreateWindow() {
  json created =
      connection_.Call("Target.createTarget", {{"url", "about:blank"}, {"newWindow", true}});
  std::string targetId = Text(created, "targetId");
  // Remembered at once, not only when Target.targetCreated arrives; Remember ignores the second
  // mention, whichever comes first.
  Remember(targetId);
  return targetId;
}

void BrowserTabs::CheckTargetOpen(const std::string& targetId) const {
  connection_.CheckOpen(chromium_texts::kWindowOperation);
  // Closed is tested before crashed: a tab that crashed and was then closed is in both sets, and
  // the reason of its closing is the one reported.
  auto closed = closedTargets_.find(targetId);
  if (closed != closedTargets_.end()) {
    throw ChromiumFailure(FailureKind::kWindowClosed, chromium_texts::Closed(closed->second));
  }
  if (crashedTargets_.contains(targetId)) {
    throw ChromiumFailure(FailureKind::kWindowClosed, chromium_texts::Closed(kPageCrashed));
  }
}

// Gives the tab's session, attaching on first use; later calls return the same PageSession without
// asking the browser, yet still fail when the tab has closed or crashed since. With flatten the
// session's messages travel over this same connection, marked with the sessionId that OnEvent
// looks up.
PageSession& BrowserTabs::Session(const std::string& targetId) {
  CheckTargetOpen(targetId);
  auto found = sessionsByTarget_.find(targetId);
  if (found != sessionsByTarget_.end()) return *found->second;

  json attached =
      connection_.Call("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}});
  std::string sessionId = Text(attached, "sessionId");
  auto session = std::make_unique<PageSession>(targetId, sessionId);
  PageSession& page = *session;
  // Registered before Page.enable, because from then on the page's events may arrive and OnEvent
  // drops those of an unknown session. Moving the unique_ptr does not move the PageSession, so the
  // plain pointer and page stay valid.
  sessionsById_[sessionId] = session.get();
  sessionsByTarget_[targetId] = std::move(session);

  connection_.Call("Page.enable", json::object(), sessionId);
  // Events tell only of later changes, so the main frame's present id and loader have to be asked
  // for once.
  json tree = connection_.Call("Page.getFrameTree", json::object(), sessionId);
  const json& frame = tree.at("frameTree").at("frame");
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
  if (!sessionsByTarget_.contains(targetId)) crashedTargets_.erase(targetId);
}

void BrowserTabs::OnDetachedFromTarget(const json& params) {
  // The ended session is named in params, as the event itself comes at browser level. Losing our
  // session counts as the tab's closing.
  auto session = sessionsById_.find(Text(params, "sessionId"));
  if (session != sessionsById_.end()) CloseTarget(session->second->targetId(), kWindowClosed);
}

void BrowserTabs::OnDialogOpening(PageSession& session, const json& params) {
  std::string type = Text(params, "type");
  bool alert = type == "alert";
  // The page's script stands still until its dialog is answered, so the answer goes out right
  // here. An alert is accepted and leaves no trace; a confirm, prompt or beforeunload dialog is
  // declined and kept as the session's pending failure, since the page then went on with an answer
  // nobody chose.
  connection_.Post("Page.handleJavaScriptDialog", {{"accept", alert}}, session.sessionId());
  if (!alert) {
    session.SetPendingFailure(ChromiumFailure(
        FailureKind::kPageFailed,
        chromium_texts::DialogShown(Text(params, "url"), type, Text(params, "message"))));
  }
}

void BrowserTabs::OnFrameNavigated(PageSession& session, const json& params) {
  session.OnFrameNavigated(params.at("frame"));
}

void BrowserTabs::OnFrameStartedLoading(PageSession& session, const json& params) {
  session.OnFrameStartedLoading(Text(params, "frameId"));
}

void BrowserTabs::OnFrameStoppedLoading(PageSession& session, const json& params) {
  session.OnFrameStoppedLoading(Text(params, "frameId"));
}

void BrowserTabs::OnFrameRequestedNavigation(PageSession& session, const json& params) {
  session.OnNavigationRequested(Text(params, "frameId"), Text(params, "disposition"),
                                Text(params, "url"));
}

void BrowserTabs::OnWindowOpen(PageSession& session, const json& params) {
  session.OnWindowOpen(Text(params, "url"), Text(params, "windowName"));
}

void BrowserTabs::OnLoadEventFired(PageSession& session, const json&) {
  session.OnLoadEventFired();
}

void BrowserTabs::OnSessionCrashed(PageSession& session, const json&) {
  MarkCrashed(session.targetId());
}

void BrowserTabs::OnReloadedAfterCrash(PageSession& session, const json&) {
  // Undoes MarkCrashed: the mark goes, the connection's session is reopened under its old id, and
  // Session() again returns the same PageSession without a new attach.
  crashedTargets_.erase(session.targetId());
  connection_.ReopenSession(session.sessionId());
  session.OnReloadedAfterCrash();
}

// Both crash events, the browser's and the session's own, end here. A tab without a session only
// gets the mark, which OnTargetInfoChanged clears later; a driven one waits for
// OnReloadedAfterCrash.
void BrowserTabs::MarkCrashed(const std::string& targetId) {
  crashedTargets_.insert(targetId);
  auto session = sessionsByTarget_.find(targetId);
  if (session != sessionsByTarget_.end()) {
    connection_.CloseSession(session->second->sessionId(), kPageCrashed);
  }
}

void BrowserTabs::CloseTarget(const std::string& targetId, const std::string& reason) {
  // emplace keeps the first reason when a tab is reported closed twice, by its detached session
  // and by its destroyed target. The PageSession stays in both maps, so references given out by
  // Session() remain valid.
  closedTargets_.emplace(targetId, reason);
  pageOrder_.erase(std::remove(pageOrder_.begin(), pageOrder_.end(), targetId), pageOrder_.end());
  auto session = sessionsByTarget_.find(targetId);
  if (session != sessionsByTarget_.end()) {
    connection_.CloseSession(session->second->sessionId(), reason);
  }
}

}  // namespace kobalist
