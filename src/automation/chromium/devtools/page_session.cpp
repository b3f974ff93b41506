/*
 * Decides when a tab's awaited navigation is over by combining browser events with the reply to
 * the navigation command. Arming records the document committed at that moment; later events are
 * compared with it, so leftovers of the old document do not end the wait. EndBusy turns what was
 * gathered into an error page or a pending failure, which the caller collects through the Take
 * methods. For a submission the frame is unknown at first, and the browser's request event has to
 * supply it before loading events count.
 */
#include "automation/chromium/devtools/page_session.h"

#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/chromium_texts.h"

namespace kobalist {

namespace {

// The browser's answer for a navigation that ended without a new document of its own
// doing: a download, an empty (204) answer, or a later navigation taking its place.
constexpr char kAborted[] = "net::ERR_ABORTED";

}  // namespace

// mainFrameId_ copies the member targetId_, not the moved-from parameter, which relies on
// targetId_ being declared first. The target id serves as the main frame's id until SetMainFrame
// replaces it.
PageSession::PageSession(std::string targetId, std::string sessionId)
    : targetId_(std::move(targetId)), sessionId_(std::move(sessionId)), mainFrameId_(targetId_) {}

void PageSession::SetMainFrame(std::string frameId, std::string loaderId) {
  mainFrameId_ = std::move(frameId);
  committedLoader_ = std::move(loaderId);
}

// Clears what the previous navigation left behind, so its error cannot be attributed to this one.
// pendingFailure_ is deliberately untouched: a failure not yet collected survives a new arming.
void PageSession::Arm(std::string frameId) {
  busy_ = true;
  ++armings_;
  busyFrame_ = std::move(frameId);
  // A load event counts only once the committed loader differs from this one. Armed on loader A, a
  // load event while A is still committed belongs to the old document; after B commits, it ends
  // the wait.
  armedLoader_ = committedLoader_;
  startedSinceArmed_ = false;
  unreachableUrl_.clear();
  navigationUrl_.clear();
  navigationError_.clear();
  unreachablePage_.reset();
}

int PageSession::ArmNavigation() {
  Arm(mainFrameId_);
  return armings_;
}

void PageSession::ArmSubmission() { Arm({}); }

void PageSession::OnSubmitted() {
  // A frame filled in by now means that a navigation was requested, and its loading events must
  // end the wait instead.
  if (busy_ && busyFrame_.empty()) busy_ = false;
}

void PageSession::EndBusy() {
  busy_ = false;
  // The error page takes precedence over a plain failure. Its error text may still be empty here,
  // when the page finished before the navigation reply arrived; OnNavigateReply fills it in later.
  if (!unreachableUrl_.empty()) {
    unreachablePage_ = UnreachablePage{busyFrame_, unreachableUrl_, navigationError_};
  } else if (!navigationError_.empty()) {
    SetPendingFailure(NavigationFailure());
  }
}

void PageSession::OnFrameNavigated(const nlohmann::json& frame) {
  std::string id = frame.value("id", std::string());
  if (id == mainFrameId_) committedLoader_ = frame.value("loaderId", std::string());
  // A frame without the field resets the address to empty, so an ordinary document that follows an
  // error page clears it.
  if (busy_ && id == busyFrame_) unreachableUrl_ = frame.value("unreachableUrl", std::string());
}

void PageSession::OnFrameStartedLoading(const std::string& frameId) {
  if (busy_ && frameId == busyFrame_) startedSinceArmed_ = true;
}

void PageSession::OnFrameStoppedLoading(const std::string& frameId) {
  // A stop without a start since arming ends a load that was already running before, so it is
  // ignored.
  if (busy_ && frameId == busyFrame_ && startedSinceArmed_) EndBusy();
}

void PageSession::OnNavigationRequested(const std::string& frameId, const std::string& disposition,
                                        const std::string& url) {
  // Only a submission whose frame is still unknown takes this in. The first request fixes the
  // frame, and later ones are ignored.
  if (!busy_ || !busyFrame_.empty()) return;
  if (disposition == "newTab" || disposition == "newWindow") {
    OnWindowOpen(url, disposition);
    return;
  }
  busyFrame_ = frameId;
}

void PageSession::OnWindowOpen(const std::string& url, const std::string& windowName) {
  if (!busy_ || !busyFrame_.empty()) return;
  // The answer loads outside this tab, so no loading event here would end the wait.
  busy_ = false;
  SetPendingFailure(ChromiumFailure(FailureKind::kPageFailed,
                                    chromium_texts::AnswerInOtherWindow(url, windowName)));
}

void PageSession::OnLoadEventFired() {
  // The browser sends this for the main frame only; the old document can no longer fire
  // it once a new one has committed.
  loadedLoader_ = committedLoader_;
  if (busy_ && busyFrame_ == mainFrameId_ && committedLoader_ != armedLoader_) EndBusy();
}

void PageSession::OnNavigateReply(const nlohmann::json& reply, const std::string& url, int armed) {
  if (armed != armings_) return;
  if (reply.contains("error")) {
    busy_ = false;
    SetPendingFailure(ChromiumFailure(FailureKind::kPageFailed, chromium_texts::PageOpenFailed(url),
                                      reply["error"].value("message", std::string())));
    return;
  }
  const auto& result = reply.value("result", nlohmann::json::object());
  std::string error = result.value("errorText", std::string());
  // An aborted navigation is not a failure to report: a download, for example, leaves the old
  // document in place.
  if (error == kAborted) error.clear();
  navigationUrl_ = url;
  navigationError_ = error;
  // Without a loader id the navigation stayed within the document or was abandoned: no
  // new document will load.
  if (busy_ && !result.contains("loaderId")) {
    EndBusy();
  } else if (!busy_ && !error.empty()) {
    // The reply came after the wait had ended.
    if (unreachablePage_) {
      // The error page was recorded before its network error was known, so the page is completed
      // rather than a second failure raised.
      unreachablePage_->error = error;
    } else {
      SetPendingFailure(NavigationFailure());
    }
  }
}

OperationFailure PageSession::NavigationFailure() const {
  return ChromiumFailure(FailureKind::kPageFailed, chromium_texts::PageOpenFailed(navigationUrl_),
                         navigationError_);
}

void PageSession::OnReloadedAfterCrash() {
  // Replies still owed from before the crash arrive as errors under older armings.
  ++armings_;
  busy_ = false;
  pendingFailure_.reset();
  unreachablePage_.reset();
}

void PageSession::OnExecutionContextCreated(const nlohmann::json& context) {
  const auto& data = context.value("auxData", nlohmann::json::object());
  // Subframes have default contexts too, and other contexts can exist in the main frame; both
  // conditions together single out its main world.
  if (data.value("isDefault", false) && data.value("frameId", std::string()) == mainFrameId_) {
    mainWorld_ = context.value("id", 0);
  }
}

void PageSession::OnExecutionContextDestroyed(int id) {
  if (id == mainWorld_) mainWorld_ = 0;
}

void PageSession::SetPendingFailure(OperationFailure failure) {
  // The first failure is kept, and later ones are dropped until it has been taken.
  if (!pendingFailure_) pendingFailure_ = std::move(failure);
}

std::optional<OperationFailure> PageSession::TakePendingFailure() {
  auto failure = std::move(pendingFailure_);
  // A moved-from optional still holds a value, so without the reset the failure would be reported
  // again.
  pendingFailure_.reset();
  return failure;
}

std::optional<PageSession::UnreachablePage> PageSession::TakeUnreachablePage() {
  auto page = std::move(unreachablePage_);
  unreachablePage_.reset();
  return page;
}

}  // namespace kobalist
