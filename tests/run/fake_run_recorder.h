#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "run/run_recorder.h"

namespace kobalist::testing {

// Keeps what the run put on record; says writeFailure once after a run when it is set.
class FakeRunRecorder : public RunRecorder {
 public:
  std::vector<std::u16string> workbookPaths;
  std::vector<RunOptions> rowsBegun;
  std::vector<RowRecord> rows;
  // The rows as each form went out, and which form.
  std::vector<std::pair<RowRecord, SentForm>> sent;
  std::vector<RunEnd> ends;
  std::u16string writeFailure;

  void RunStarted(const std::u16string& workbookPath) override {
    workbookPaths.push_back(workbookPath);
  }
  void RowsBegin(const RunOptions& options) override { rowsBegun.push_back(options); }
  void FormSent(const RowRecord& row, SentForm form) override { sent.emplace_back(row, form); }
  // Runs as each row has been recorded (a test's write failure).
  std::function<void()> afterRowEnded;

  void RowEnded(const RowRecord& row) override {
    rows.push_back(row);
    if (afterRowEnded) afterRowEnded();
  }
  void RunEnded(const RunEnd& end) override { ends.push_back(end); }
  std::u16string TakeWriteFailure() override { return std::exchange(writeFailure, u""); }
};

}  // namespace kobalist::testing
