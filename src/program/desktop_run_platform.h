/*
 * Puts the two bindings behind the one interface a run works through. A run starts the browser,
 * binds the workbook, acquires the marketplace window and then asks for the login, in that order.
 */
#pragma once

#include "automation/browser_binding.h"
#include "automation/workbook_binding.h"
#include "run/run_platform.h"

namespace kobalist {

// The run's platform operations on the real bindings.
class DesktopRunPlatform : public RunPlatform {
 public:
  DesktopRunPlatform(WorkbookBinding& workbooks, BrowserBinding& browser)
      : workbooks_(workbooks), browser_(browser) {}

  void StartBrowser() override;
  std::unique_ptr<RowSource> BindWorkbook(const std::u16string& filePath,
                                          StatusDisplay& status) override;
  PageDriver& AcquireMarketplaceWindow(const std::u16string& listingPageAddress,
                                       StatusDisplay& status) override;
  // False ends the run as kLoginCancelled before it reads a row.
  bool AskForLogin() override;

 private:
  WorkbookBinding& workbooks_;
  BrowserBinding& browser_;
};

}  // namespace kobalist
