#pragma once

#include <memory>
#include <string>

#include "automation/workbook_binding.h"
#include "run/page_driver.h"
#include "run/run_platform.h"

namespace kobalist::testing {

// The run's platform: the real workbook binding, the scripted page as the marketplace window.
class ExcelRunPlatform : public RunPlatform {
 public:
  ExcelRunPlatform(WorkbookBinding& workbooks, PageDriver& page)
      : workbooks_(workbooks), page_(page) {}

  // The scripted page needs no browser.
  void StartBrowser() override {}
  std::unique_ptr<RowSource> BindWorkbook(const std::u16string& filePath,
                                          StatusDisplay& status) override {
    return workbooks_.BindWorkbook(filePath, status);
  }
  PageDriver& AcquireMarketplaceWindow(const std::u16string& listingPageAddress,
                                       StatusDisplay&) override {
    page_.Navigate(listingPageAddress);
    page_.WaitForReady();
    return page_;
  }
  bool AskForLogin() override { return true; }

 private:
  WorkbookBinding& workbooks_;
  PageDriver& page_;
};

}  // namespace kobalist::testing
