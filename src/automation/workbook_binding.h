#pragma once

#include <memory>
#include <string>

#include "run/row_source.h"
#include "run/run_host.h"

namespace kobalist {

class SpreadsheetPlatform;

// Binds a workbook's first worksheet in the spreadsheet application. Every step is
// attempted; a failing step passes in silence and leaves what it was to set unset.
class WorkbookBinding {
 public:
  explicit WorkbookBinding(SpreadsheetPlatform& spreadsheets);

  // The running application's active workbook, or filePath opened in a newly started
  // application. The source fails at every call when no worksheet could be bound.
  std::unique_ptr<RowSource> BindWorkbook(const std::u16string& filePath, StatusDisplay& status);
  // Like BindWorkbook, but in a running application binds the file at path (opening it
  // when it is not open yet) even when another workbook is active.
  void BindChosenWorkbook(const std::u16string& path, StatusDisplay& status);

 private:
  class BoundWorksheet;
  enum class RunningWorkbook { kActive, kByFile };

  std::unique_ptr<BoundWorksheet> Bind(const std::u16string& path, StatusDisplay& status,
                                       RunningWorkbook runningWorkbook);

  SpreadsheetPlatform& spreadsheets_;
};

}  // namespace kobalist
