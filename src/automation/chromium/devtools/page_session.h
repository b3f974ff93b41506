#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/operation_failure.h"

namespace kobalist {

// What the adapter knows of one attached tab: its protocol session and whether it is busy.
// Busy is armed just before a navigation or form submission is sent and follows the frame
// that the request navigates: the main frame for a navigation, and for a submission the
// frame the browser reports it navigates (the main frame, or a frame inside the page that
// the form targets). Busy ends when a new main-frame document has fired its load event,
// when that frame's load stops (an aborted or download answer, or a subframe's load), when
// the navigation command reports that no new document comes, or when a submission
// requested no navigation of this tab at all.
class PageSession {
 public:
  // The browser's error page that a wait ended on: the frame showing it, the address that
  // could not be loaded and, when the browser named it, the network error.
  struct UnreachablePage {
    std::string frameId;
    std::string url;
    std::string error;
  };

  PageSession(std::string targetId, std::string sessionId);

  // The main frame and its current document, as the browser reports them on attaching.
  void SetMainFrame(std::string frameId, std::string loaderId);

  const std::string& targetId() const { return targetId_; }
  const std::string& sessionId() const { return sessionId_; }

  // Busy for a navigation of the main frame; returns the arming's number, which the
  // navigation reply hands back.
  int ArmNavigation();
  // Busy for a form submission, whose frame the browser's request event names.
  void ArmSubmission();
  // The submission's script has returned: the browser reports a navigation it requests
  // before that, so a submission that requested none loads nothing in this tab.
  void OnSubmitted();
  void DisarmBusy() { busy_ = false; }
  bool Busy() const { return busy_; }
  // Busy for the main frame, where a new document that is not the browser's error page has
  // committed and has its main world: its ready state can be awaited in the page while its
  // load goes on.
  bool AwaitedDocumentCommitted() const {
    return busy_ && busyFrame_ == mainFrameId_ && committedLoader_ != armedLoader_ &&
           unreachableUrl_.empty() && mainWorld_ != 0;
  }

  // The loading events of this session's frames.
  void OnFrameNavigated(const nlohmann::json& frame);
  void OnFrameStartedLoading(const std::string& frameId);
  void OnFrameStoppedLoading(const std::string& frameId);
  // Page.frameRequestedNavigation: a script or form asked a frame to navigate.
  void OnNavigationRequested(const std::string& frameId, const std::string& disposition,
                             const std::string& url);
  // Page.windowOpen: a script or form asked for a new window.
  void OnWindowOpen(const std::string& url, const std::string& windowName);
  // Page.loadEventFired: the main frame's current document has loaded.
  void OnLoadEventFired();
  // The reply to the Page.navigate sent under arming number armed; a reply that comes
  // after a later arming is stale and changes nothing.
  void OnNavigateReply(const nlohmann::json& reply, const std::string& url, int armed);
  // The tab's renderer was restarted after a crash: nothing of before is awaited.
  void OnReloadedAfterCrash();

  // The main frame's main world (Runtime.executionContextCreated and its ends): page
  // functions run there without a lookup of the document. 0 while none is known.
  int MainWorld() const { return mainWorld_; }
  void OnExecutionContextCreated(const nlohmann::json& context);
  void OnExecutionContextDestroyed(int id);
  void OnExecutionContextsCleared() { mainWorld_ = 0; }
  // The main frame's current document has fired its load event, so its ready state is
  // "complete".
  bool CurrentDocumentLoaded() const {
    return !committedLoader_.empty() && loadedLoader_ == committedLoader_;
  }
  // Whether the HTTP status of the main frame's current document has been looked at.
  bool CurrentDocumentStatusChecked() const {
    return !committedLoader_.empty() && checkedLoader_ == committedLoader_;
  }
  void OnCurrentDocumentStatusChecked() { checkedLoader_ = committedLoader_; }

  // A failure met between operations (a dialog other than an alert, a navigation the
  // browser refused); the next wait or page operation reports it.
  void SetPendingFailure(OperationFailure failure);
  std::optional<OperationFailure> TakePendingFailure();
  bool HasPendingFailure() const { return pendingFailure_.has_value(); }
  // The error page that the last busy period ended on, once.
  std::optional<UnreachablePage> TakeUnreachablePage();

 private:
  void Arm(std::string frameId);
  void EndBusy();
  OperationFailure NavigationFailure() const;

  std::string targetId_;
  std::string sessionId_;
  std::string mainFrameId_;
  std::string committedLoader_;
  bool busy_ = false;
  int armings_ = 0;
  // The frame whose navigation is awaited; empty while a submission's is not yet known.
  std::string busyFrame_;
  std::string armedLoader_;
  bool startedSinceArmed_ = false;
  // While busy: the address that the busy frame's committed error page could not load.
  std::string unreachableUrl_;
  // The network error that the navigation reply named, and its address.
  std::string navigationUrl_;
  std::string navigationError_;
  std::optional<UnreachablePage> unreachablePage_;
  int mainWorld_ = 0;
  std::string loadedLoader_;
  std::string checkedLoader_;
  std::optional<OperationFailure> pendingFailure_;
};

}  // namespace kobalist
