#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal_clock.h"
#include "journal/journal_folder.h"
#include "run/run_recorder.h"

namespace kobalist {

// The journal of every run: one CSV file per run (UTF-8 with a byte-order mark, CR LF line
// ends), named after the run's start time, with a header line, then a start line (program
// version and workbook), a settings line (the options as the row loop fixed them), a line as
// each form goes out to the site, a line per handled row and an end line saying how the run
// ended. Each line reaches the system as it is recorded. The first write that fails ends the
// journal of that run, and TakeWriteFailure says so once.
class RunJournal : public RunRecorder {
 public:
  // The folder and the clock are borrowed and must outlive the journal.
  RunJournal(JournalFolder& folder, JournalClock& clock, std::u16string programVersion)
      : folder_(folder), clock_(clock), programVersion_(std::move(programVersion)) {}

  void RunStarted(const std::u16string& workbookPath) override;
  void RowsBegin(const RunOptions& options) override;
  void FormSent(const RowRecord& row, SentForm form) override;
  void RowEnded(const RowRecord& row) override;
  void RunEnded(const RunEnd& end) override;
  std::u16string TakeWriteFailure() override;

 private:
  // Creates the run's file under a name of its own: the start time, with -2, -3, ... after it
  // when a run started in the same second.
  std::unique_ptr<JournalFile> CreateFile(const LocalTime& start);
  // A line of the table that is not a row: the time, the row where known, its kind and text.
  void WriteLine(std::optional<int32_t> row, const std::u16string& kind,
                 const std::u16string& text);
  // A line of a row: what the row holds so far, its action (column 処理) and text (内容).
  void WriteRow(const RowRecord& row, const std::u16string& action, const std::u16string& text);
  void Write(const std::vector<std::u16string>& fields, bool withByteOrderMark = false);
  void Fail(const std::u16string& cause);

  JournalFolder& folder_;
  JournalClock& clock_;
  const std::u16string programVersion_;
  std::unique_ptr<JournalFile> file_;
  std::u16string writeFailure_;
};

}  // namespace kobalist
