#pragma once

#include <memory>
#include <string>

#include "run/page_driver.h"
#include "run/run_host.h"
#include "run/user_prompt.h"

namespace kobalist {

class BrowserApplication;
class BrowserWindow;

// Finds or starts the marketplace's browser window, asks for the login and carries out
// PageDriver on that window (the window-level `browser`). Also opens link windows.
class BrowserBinding {
 public:
  BrowserBinding(BrowserApplication& browsers, UserPrompt& prompt);
  ~BrowserBinding();

  // Starts the browser, when none runs, to be ready by the acquisition; shows nothing.
  // Throws OperationFailure when it cannot, which the acquisition then meets again.
  void StartBrowser();
  PageDriver& AcquireMarketplaceWindow(const std::u16string& listingPageAddress,
                                       StatusDisplay& status);
  bool AskForLogin();
  // A new, separate window (never the run's browser); every failing step is skipped.
  void OpenLinkWindow(const std::u16string& url);

 private:
  class WindowPage;

  BrowserApplication& browsers_;
  UserPrompt& prompt_;
  std::unique_ptr<WindowPage> browser_;
};

}  // namespace kobalist
