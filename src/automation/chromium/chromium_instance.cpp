#include "automation/chromium/chromium_instance.h"

#include <signal.h>

#include <algorithm>

#include "automation/chromium/chromium_failure.h"
#include "automation/chromium/chromium_texts.h"
#include "automation/chromium/relay/process_end.h"
#include "base/operation_failure.h"

namespace kobalist {

using nlohmann::json;

namespace {

// The events this adapter acts on; the browser sends many more (frame scheduling, content
// loaded, target info changes) that are dropped unread.
std::set<std::string, std::less<>> HandledEvents() {
  return {"Target.targetCreated",      "Target.targetDestroyed",   "Target.targetCrashed",
          "Target.detachedFromTarget", "Inspector.targetCrashed",  "Page.javascriptDialogOpening",
          "Page.frameNavigated",       "Page.frameStartedLoading", "Page.frameStoppedLoading",
          "Page.loadEventFired"};
}

}  // namespace

ChromiumInstance::ChromiumInstance(BrowserRelayConnection relay, const std::string& profileDir)
    : relay_(std::move(relay)),
      connection_(relay_.socket.get(), HandledEvents(),
                  [this](const json& event) { OnEvent(event); }) {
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

void ChromiumInstance::Disconnect() {
  connection_.Close();
  relay_.socket.Reset();
}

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

std::vector<std::string> ChromiumInstance::PageTargets() {
  json targets = connection_.Call("Target.getTargets");
  std::set<std::string> open;
  for (const auto& info : targets.value("targetInfos", json::array())) {
    if (info.value("type", std::string()) == "page") open.insert(info.value("targetId", ""));
  }
  std::vector<std::string> ordered;
  for (const auto& id : pageOrder_) {
    if (open.erase(id)) ordered.push_back(id);
  }
  ordered.insert(ordered.end(), open.begin(), open.end());
  return ordered;
}

std::string ChromiumInstance::CreateWindow() {
  json created =
      connection_.Call("Target.createTarget", {{"url", "about:blank"}, {"newWindow", true}});
  std::string targetId = created.value("targetId", std::string());
  if (std::find(pageOrder_.begin(), pageOrder_.end(), targetId) == pageOrder_.end()) {
    pageOrder_.push_back(targetId);
  }
  return targetId;
}

void ChromiumInstance::CheckTargetOpen(const std::string& targetId) {
  connection_.CheckOpen(chromium_texts::kWindowOperation);
  auto closed = closedTargets_.find(targetId);
  if (closed != closedTargets_.end()) {
    throw ChromiumFailure(FailureKind::kWindowClosed, chromium_texts::Closed(closed->second));
  }
}

PageSession& ChromiumInstance::Session(const std::string& targetId) {
  CheckTargetOpen(targetId);
  auto found = sessionsByTarget_.find(targetId);
  if (found != sessionsByTarget_.end()) return *found->second;

  json attached =
      connection_.Call("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}});
  std::string sessionId = attached.value("sessionId", std::string());
  auto session = std::make_unique<PageSession>(targetId, sessionId);
  PageSession& page = *session;
  sessionsById_[sessionId] = session.get();
  sessionsByTarget_[targetId] = std::move(session);

  // Lifecycle events stay off: the main frame's navigated, started and stopped loading
  // and load events are all the busy tracking needs, at a fraction of the messages.
  connection_.Call("Page.enable", json::object(), sessionId);
  json tree = connection_.Call("Page.getFrameTree", json::object(), sessionId);
  const json& frame = tree.at("frameTree").at("frame");
  page.SetMainFrame(frame.value("id", std::string()), frame.value("loaderId", std::string()));
  return page;
}

void ChromiumInstance::OnEvent(const json& event) {
  static const json kNoParams = json::object();
  const std::string method = event.value("method", std::string());
  auto found = event.find("params");
  const json& params = found != event.end() ? *found : kNoParams;
  if (event.contains("sessionId")) {
    auto session = sessionsById_.find(event["sessionId"].get<std::string>());
    if (session != sessionsById_.end()) OnSessionEvent(*session->second, method, params);
    return;
  }
  if (method == "Target.targetCreated") {
    const json& info = params.at("targetInfo");
    std::string targetId = info.value("targetId", std::string());
    if (info.value("type", std::string()) == "page" &&
        std::find(pageOrder_.begin(), pageOrder_.end(), targetId) == pageOrder_.end()) {
      pageOrder_.push_back(targetId);
    }
  } else if (method == "Target.targetDestroyed") {
    CloseTarget(params.value("targetId", std::string()), chromium_texts::kWindowClosed);
  } else if (method == "Target.targetCrashed") {
    CloseTarget(params.value("targetId", std::string()), chromium_texts::kPageCrashed);
  } else if (method == "Target.detachedFromTarget") {
    auto session = sessionsById_.find(params.value("sessionId", std::string()));
    if (session != sessionsById_.end())
      CloseTarget(session->second->targetId(), chromium_texts::kWindowClosed);
  }
}

void ChromiumInstance::OnSessionEvent(PageSession& session, const std::string& method,
                                      const json& params) {
  if (method == "Page.javascriptDialogOpening") {
    std::string type = params.value("type", std::string());
    bool alert = type == "alert";
    connection_.Post("Page.handleJavaScriptDialog", {{"accept", alert}}, session.sessionId());
    if (!alert) {
      session.SetPendingFailure(
          ChromiumFailure(FailureKind::kPageFailed,
                          chromium_texts::DialogShown(params.value("url", std::string()), type,
                                                      params.value("message", std::string()))));
    }
  } else if (method == "Inspector.targetCrashed") {
    CloseTarget(session.targetId(), chromium_texts::kPageCrashed);
  } else if (method == "Page.loadEventFired") {
    session.OnLoadEventFired();
  } else if (method.starts_with("Page.")) {
    session.OnPageEvent(method, params);
  }
}

void ChromiumInstance::CloseTarget(const std::string& targetId, const std::string& reason) {
  closedTargets_.emplace(targetId, reason);
  pageOrder_.erase(std::remove(pageOrder_.begin(), pageOrder_.end(), targetId), pageOrder_.end());
  auto session = sessionsByTarget_.find(targetId);
  if (session != sessionsByTarget_.end()) {
    connection_.CloseSession(session->second->sessionId(), reason);
  }
}

}  // namespace kobalist
