#pragma once

#include <memory>
#include <string>

#include "run/page_driver.h"
#include "run/row_source.h"
#include "run/run_host.h"

namespace kobalist {

// The platform operations a run calls: the spreadsheet and the browser bindings.
class RunPlatform {
 public:
  virtual ~RunPlatform() = default;

  // Starts the browser that AcquireMarketplaceWindow needs, when none runs, so that its start
  // overlaps the workbook's binding; nothing of it shows until the acquisition. Throws
  // OperationFailure when it cannot start, which the acquisition then meets again.
  virtual void StartBrowser() = 0;
  // Binds the first worksheet: the running spreadsheet application's active workbook, or
  // filePath opened in a newly started one. Never reports its own failures: when no
  // worksheet could be bound, the returned source fails at every call.
  virtual std::unique_ptr<RowSource> BindWorkbook(const std::u16string& filePath,
                                                  StatusDisplay& status) = 0;
  // Makes the run's browser window an open marketplace window or a newly started one,
  // showing listingPageAddress with its page-ready wait done and the status label empty.
  // The window stays owned by the platform (the window-level `browser`).
  virtual PageDriver& AcquireMarketplaceWindow(const std::u16string& listingPageAddress,
                                               StatusDisplay& status) = 0;
  // The login prompt with OK and Cancel; true for OK.
  virtual bool AskForLogin() = 0;
};

}  // namespace kobalist
