#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "run/run_options.h"
#include "run/undercut_rule.h"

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

// How far a form that the row sends to the site got.
enum class Submission {
  kNone,        // not sent
  kUnanswered,  // sent; the site's answer was not seen
  kAnswered,    // sent, and the site answered
  kNotNeeded,   // a cancel page with nothing to cancel: the listing was cancelled before
};

// The forms a row can send.
enum class SentForm { kDiscontinuedCancel, kZeroStockCancel, kUpdate };

struct RowRecord {
  int32_t row = 0;
  std::u16string exhibitId;  // column A as read
  std::u16string sku;        // column B as read
  Submission discontinuedCancel = Submission::kNone;
  Submission zeroStockCancel = Submission::kNone;
  Submission update = Submission::kNone;
  RowOutcome outcome = RowOutcome::kFailed;
  std::optional<std::u16string> priceSent;   // set as the update is sent
  std::optional<std::u16string> stockSent;   // none when the stock was kept
  std::optional<int32_t> lowestPrice;        // the lowest price the update page showed
  std::optional<UndercutDecision> decision;  // what the price rule made of the row's price
  std::u16string failureReport;              // the report the user was shown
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
  // The row to restart from: the row the run was at, or the start row when it ended before
  // its first row; none when that is not known.
  std::optional<int32_t> row;
  std::u16string failureReport;
};

// Where a run leaves its record, as it goes: when it starts, when its row loop begins, the
// moment a row sends a form, as each handled row ends and when it ends. No operation throws;
// one that cannot write keeps that to itself until TakeWriteFailure, and the run, whose
// record is part of what the seller asked for, stops before its next row.
class RunRecorder {
 public:
  virtual ~RunRecorder() = default;
  virtual void RunStarted(const std::u16string& workbookPath) = 0;
  // The options as the row loop fixed them.
  virtual void RowsBegin(const RunOptions& options) = 0;
  // The row's form has gone out; its answer is not yet seen. row holds what was sent.
  virtual void FormSent(const RowRecord& row, SentForm form) = 0;
  virtual void RowEnded(const RowRecord& row) = 0;
  virtual void RunEnded(const RunEnd& end) = 0;
  // The text to tell the user when the record could not be written since the last call;
  // empty when everything was written.
  virtual std::u16string TakeWriteFailure() = 0;
};

}  // namespace kobalist
