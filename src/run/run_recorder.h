#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "run/run_options.h"

namespace kobalist {

// What one handled row came to.
enum class RowOutcome {
  kUpdated,             // price, and stock unless kept, submitted
  kNoInformation,       // the update page had no information: nothing submitted
  kZeroStockCancelled,  // zero stock: the listing cancelled and the row painted
  kZeroStockNotFound,   // zero stock: the cancel page had nothing to cancel; the row painted
  kZeroStockLeft,       // zero stock with cancelling off: nothing done
  kFailed,              // the run failed in this row
};

struct RowRecord {
  int32_t row = 0;
  std::u16string exhibitId;  // column A as read
  std::u16string sku;        // column B as read
  bool cancelledAsDiscontinued = false;
  RowOutcome outcome = RowOutcome::kFailed;
  std::optional<std::u16string> priceSent;
  std::optional<std::u16string> stockSent;  // none when the stock was kept
  std::optional<int32_t> undercutFrom;      // the lowest price an undercut price came from
  std::u16string failureReport;             // the report the user was shown
};

enum class RunEnding {
  kNoWorkbookChosen,  // the design path: the user was asked for a workbook
  kLoginCancelled,
  kEndOfData,  // column A of the row held an end marker
  kFinalRow,   // the final row was handled
  kStopped,    // the stop command
  kFailed,
};

struct RunEnd {
  RunEnding ending = RunEnding::kFinalRow;
  std::optional<int32_t> row;  // the row the run was at, when it had reached one
  std::u16string failureReport;
};

// Where a run leaves its record, as it goes: when it starts, when its row loop begins, as
// each handled row ends and when it ends. Recording never changes the run: no operation
// throws, and one that cannot write keeps that to itself until WriteFailure.
class RunRecorder {
 public:
  virtual ~RunRecorder() = default;
  virtual void RunStarted(const std::u16string& workbookPath) = 0;
  // The options as the row loop fixed them.
  virtual void RowsBegin(const RunOptions& options) = 0;
  virtual void RowEnded(const RowRecord& row) = 0;
  virtual void RunEnded(const RunEnd& end) = 0;
  // After RunEnded: the text to tell the user when the record could not be written, once per
  // run; empty when it was written whole.
  virtual std::u16string TakeWriteFailure() = 0;
};

}  // namespace kobalist
