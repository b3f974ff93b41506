#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>

#include "automation/browser_port.h"
#include "automation/chromium/chromium_instance.h"

namespace kobalist {

// One tab of a running Chromium. Failures name the page's address; a closed tab or an
// ended browser fails every operation at once.
class ChromiumWindow : public BrowserWindow {
 public:
  ChromiumWindow(std::shared_ptr<ChromiumInstance> browser, std::string targetId);

  const std::string& targetId() const { return targetId_; }

  std::u16string LocationURL() override;
  void Navigate(const std::u16string& url) override;
  void SetVisible(bool visible) override;
  void WaitWhileBusy() override;
  void WaitForReadyStateComplete() override;
  std::u16string ReadyRootOuterHTML() override;
  std::u16string RootOuterHTML() override;
  void FillAndSubmitForm(std::span<const FormField> fields,
                         const std::u16string& submitter) override;

 private:
  // The tab's session, after reporting a failure left from an earlier operation.
  PageSession& Session();
  static void ReportPendingFailure(PageSession& session);
  // Waits, for at most the page load's bound, until done holds, a failure is pending or the
  // tab's session has closed; the caller looks at which.
  void AwaitPage(PageSession& session, const std::function<bool()>& done);
  // Runs a page function on the current document; the reply's error when it failed.
  DevToolsConnection::Reply CallOnDocument(PageSession& session, const char* function,
                                           nlohmann::json arguments, bool awaitPromise);
  // The function's answer; throws OperationFailure, naming what was being done, for a
  // protocol error, a script exception or a status other than "ok".
  nlohmann::json RunOnDocument(const char* function, const nlohmann::json& arguments,
                               const std::string& doing, const std::string& elementName = {});
  std::u16string RootMarkup();
  // After a busy period: fails on the browser's error page it ended on.
  void CheckLoadedPage(PageSession& session);
  // Waits while the window is busy and until the document's ready state is "complete", and
  // fails on an error status, in one call that also reads the root's markup when read is
  // set; no call (nullopt) when the document is known loaded and its status was looked at.
  std::optional<nlohmann::json> AwaitReadyState(bool read);
  // The network error that the browser's error page in the frame names.
  std::string ErrorPageCode(PageSession& session, const std::string& frameId);
  // The browser window that shows the tab: its id and bounds.
  nlohmann::json BrowserWindowOfTab();
  void SetWindowState(const nlohmann::json& window, const char* state);
  std::string AddressForFailure();

  std::shared_ptr<ChromiumInstance> browser_;
  std::string targetId_;
};

}  // namespace kobalist
