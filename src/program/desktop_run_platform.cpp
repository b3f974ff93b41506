/*
 * Hands each request of the run straight to the workbook or browser binding. It catches nothing,
 * so a binding's failure reaches the run unchanged.
 */
#include "program/desktop_run_platform.h"

namespace kobalist {

void DesktopRunPlatform::StartBrowser() { browser_.StartBrowser(); }

std::unique_ptr<RowSource> DesktopRunPlatform::BindWorkbook(const std::u16string& filePath,
                                                            StatusDisplay& status) {
  return workbooks_.BindWorkbook(filePath, status);
}

// The run gets a reference and does not own the driver, unlike the row source above.
PageDriver& DesktopRunPlatform::AcquireMarketplaceWindow(const std::u16string& listingPageAddress,
                                                         StatusDisplay& status) {
  return browser_.AcquireMarketplaceWindow(listingPageAddress, status);
}

bool DesktopRunPlatform::AskForLogin() { return browser_.AskForLogin(); }

}  // namespace kobalist
