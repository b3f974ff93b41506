#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/operation_failure.h"

namespace kobalist {

// What the adapter knows of one attached tab: its protocol session and whether its main
// frame is busy. Busy is armed just before a navigation or form submission is sent, and
// ends when a new document of the main frame has fired its load event, when a load that
// started after arming stops without one (an aborted or download answer), or when the
// navigation command reports that no new document comes.
class PageSession {
 public:
  PageSession(std::string targetId, std::string sessionId);

  // The main frame and its current document, as the browser reports them on attaching.
  void SetMainFrame(std::string frameId, std::string loaderId);

  const std::string& targetId() const { return targetId_; }
  const std::string& sessionId() const { return sessionId_; }

  // Returns the arming's number, which the navigation reply hands back.
  int ArmBusy();
  void DisarmBusy() { busy_ = false; }
  bool Busy() const { return busy_; }
  // The main frame's loading events of this session (Page.frameNavigated,
  // Page.frameStartedLoading, Page.frameStoppedLoading).
  void OnPageEvent(const std::string& method, const nlohmann::json& params);
  // Page.loadEventFired: the main frame's current document has loaded.
  void OnLoadEventFired();
  // The reply to the Page.navigate sent under arming number armed; a reply that comes
  // after a later arming is stale and changes nothing.
  void OnNavigateReply(const nlohmann::json& reply, const std::string& url, int armed);

  // The remote object of the main frame's current document, kept while no other document
  // has committed; empty when none is known.
  std::string DocumentObject() const;
  void RememberDocumentObject(std::string objectId);
  void ForgetDocumentObject() { documentObject_.clear(); }

  // A failure met between operations (a dialog other than an alert, a navigation the
  // browser refused); the next wait or page operation reports it.
  void SetPendingFailure(OperationFailure failure);
  std::optional<OperationFailure> TakePendingFailure();
  bool HasPendingFailure() const { return pendingFailure_.has_value(); }

 private:
  bool IsMainFrame(const nlohmann::json& params) const;

  std::string targetId_;
  std::string sessionId_;
  std::string mainFrameId_;
  std::string committedLoader_;
  std::string armedLoader_;
  bool busy_ = false;
  int armings_ = 0;
  bool startedSinceArmed_ = false;
  std::string documentObject_;
  std::string documentLoader_;
  std::optional<OperationFailure> pendingFailure_;
};

}  // namespace kobalist
