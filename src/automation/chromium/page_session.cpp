/*
 * Tracks whether a tab's main frame is still loading after a navigation or submission, and caches
 * the remote object of its document. ArmBusy notes the committed loader, and events or the
 * navigation reply then clear busy_. The cached object is tied to the same loader id, so a new
 * commit makes it stale without any explicit clearing.
 */
#include "automation/chromium/page_session.h"

#include "automation/chromium/chromium_failure.h"
#include "automation/chromium/chromium_texts.h"

namespace kobalist {

PageSession::PageSession(std::string targetId, std::string sessionId)
    : targetId_(std::move(targetId)), sessionId_(std::move(sessionId)), mainFrameId_(targetId_) {}

void PageSession::SetMainFrame(std::string frameId, std::string loaderId) {
  mainFrameId_ = std::move(frameId);
  committedLoader_ = std::move(loaderId);
}

int PageSession::ArmBusy() {
  busy_ = true;
  // Makes the stop event of a load begun before this arming ineffective.
  startedSinceArmed_ = false;
  armedLoader_ = committedLoader_;
  return ++armings_;
}

bool PageSession::IsMainFrame(const nlohmann::json& params) const {
  return params.value("frameId", std::string()) == mainFrameId_;
}

void PageSession::OnPageEvent(const std::string& method, const nlohmann::json& params) {
  // Handled ahead of the busy check, because the committed loader must stay current while idle
  // too: the next ArmBusy compares against it, and DocumentObject relies on it.
  if (method == "Page.frameNavigated") {
    const auto& frame = params.at("frame");
    if (frame.value("id", std::string()) == mainFrameId_) {
      committedLoader_ = frame.value("loaderId", std::string());
    }
    return;
  }
  if (!busy_ || !IsMainFrame(params)) return;
  if (method == "Page.frameStartedLoading") {
    startedSinceArmed_ = true;
  } else if (method == "Page.frameStoppedLoading") {
    // Covers loads that end without a new document firing its load event, such as a download.
    if (startedSinceArmed_) busy_ = false;
  }
}

void PageSession::OnLoadEventFired() {
  // The browser sends this for the main frame only; the old document can no longer fire
  // it once a new one has committed.
  if (busy_ && committedLoader_ != armedLoader_) busy_ = false;
}

void PageSession::OnNavigateReply(const nlohmann::json& reply, const std::string& url, int armed) {
  // With armings 1 and 2 made, a reply sent under 1 no longer matches and cannot end the wait of
  // 2.
  if (armed != armings_) return;
  if (reply.contains("error")) {
    busy_ = false;
    SetPendingFailure(ChromiumFailure(FailureKind::kPageFailed, chromium_texts::PageOpenFailed(url),
                                      reply["error"].value("message", std::string())));
    return;
  }
  const auto& result = reply.value("result", nlohmann::json::object());
  // Without a loader id the navigation stayed within the document or was abandoned
  // (a download, an empty answer): no new document will load.
  if (!result.contains("loaderId")) busy_ = false;
}

std::string PageSession::DocumentObject() const {
  // An object remembered under loader A is returned while A is committed; after B commits the ids
  // differ and the answer is empty.
  return documentLoader_ == committedLoader_ ? documentObject_ : std::string();
}

void PageSession::RememberDocumentObject(std::string objectId) {
  documentObject_ = std::move(objectId);
  documentLoader_ = committedLoader_;
}

void PageSession::SetPendingFailure(OperationFailure failure) {
  // An earlier failure not yet taken wins over a later one.
  if (!pendingFailure_) pendingFailure_ = std::move(failure);
}

std::optional<OperationFailure> PageSession::TakePendingFailure() {
  auto failure = std::move(pendingFailure_);
  // Moving from an optional leaves it engaged, so it has to be emptied for the failure to be
  // reported once.
  pendingFailure_.reset();
  return failure;
}

}  // namespace kobalist
