#pragma once

#include <memory>
#include <string>

#include "automation/spreadsheet_port.h"

namespace kobalist::com {

// Excel through its automation object model, every member called by name through
// IDispatch. REQUIRES: a ComApartment on the calling thread for as long as this platform
// and every object it gave out live; all calls on that thread.
class ExcelPlatform : public SpreadsheetPlatform {
 public:
  // progId names the application's class; tests may register a stand-in under it.
  explicit ExcelPlatform(std::u16string progId = u"Excel.Application");

  // The application registered as running for the class; nullptr when none is (also when
  // Excel is not installed).
  std::unique_ptr<SpreadsheetApplication> Attach() override;
  // A new application of the class, started by COM, not yet visible.
  std::unique_ptr<SpreadsheetApplication> Launch() override;

 private:
  std::u16string progId_;
};

}  // namespace kobalist::com
