/*
 * Turns the events of a bulk edit run into lines of a CSV file, one file per run. RunStarted opens
 * the file and must come first; the settings, sent forms, finished rows and the ending then pass
 * through Write, which appends each line at once. file_ is the shared state: while it is empty,
 * Write does nothing, so a journal that failed or has ended swallows later calls. Creation and
 * append failures are kept in writeFailure_ instead of being thrown to the run, and
 * TakeWriteFailure collects them afterwards.
 */
#include "journal/run_journal.h"

#include <exception>

#include "base/number_text.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "journal/csv_line.h"
#include "journal/journal_texts.h"
#include "run/run_texts.h"

namespace kobalist {
namespace {

namespace texts = journal_texts;

// Goes before the header line alone; spreadsheet programs such as Excel recognise a CSV file as
// UTF-8 by it.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr int kMostRunsInOneSecond = 100;

// Fills with zeros on the left: 7 at width 2 gives "07". A longer number keeps all its digits.
std::u16string Padded(int value, size_t width) {
  std::u16string text = IntegerText(value);
  return text.size() < width ? std::u16string(width - text.size(), u'0') + text : text;
}

// 2026-12-22 15:40:01
std::u16string TimeText(const LocalTime& t) {
  return Padded(t.year, 4) + u"-" + Padded(t.month, 2) + u"-" + Padded(t.day, 2) + u" " +
         Padded(t.hour, 2) + u":" + Padded(t.minute, 2) + u":" + Padded(t.second, 2);
}

// 20261222-154001
std::string FileStamp(const LocalTime& t) {
  return ToUtf8(Padded(t.year, 4) + Padded(t.month, 2) + Padded(t.day, 2) + u"-" +
                Padded(t.hour, 2) + Padded(t.minute, 2) + Padded(t.second, 2));
}

std::u16string OutcomeText(RowOutcome outcome) {
  switch (outcome) {
    case RowOutcome::kUpdated:
      return texts::kUpdated;
    case RowOutcome::kNoInformation:
      return texts::kNoInformation;
    case RowOutcome::kZeroStockCancelled:
      return texts::kZeroStockCancelled;
    case RowOutcome::kZeroStockNotFound:
      return texts::kZeroStockNotFound;
    case RowOutcome::kZeroStockLeft:
      return texts::kZeroStockLeft;
    case RowOutcome::kFailed:
      return texts::kFailed;
  }
  // Reached only by a value outside the enumerators, which then reads as a failure rather than as
  // a success.
  return texts::kFailed;
}

std::u16string EndingText(RunEnding ending) {
  switch (ending) {
    case RunEnding::kNoWorkbookChosen:
      return texts::kEndNoWorkbookChosen;
    case RunEnding::kLoginCancelled:
      return texts::kEndLoginCancelled;
    case RunEnding::kEndOfData:
      return texts::kEndOfData;
    case RunEnding::kFinalRow:
      return texts::kEndFinalRow;
    case RunEnding::kStopped:
      return texts::kEndStopped;
    case RunEnding::kFailed:
      return texts::kEndFailed;
  }
  return texts::kEndFailed;
}

std::u16string RowText(std::optional<int32_t> row) { return row ? IntegerText(*row) : u""; }

std::u16string DiscontinuedText(Submission cancel) {
  switch (cancel) {
    case Submission::kNone:
      return u"";
    case Submission::kUnanswered:
      return texts::kSentUnanswered;
    case Submission::kAnswered:
      return texts::kCancelledAsDiscontinued;
    case Submission::kNotNeeded:
      return texts::kCancelledBefore;
  }
  return u"";
}

std::u16string LowestPriceText(const RowRecord& row) {
  return row.lowestPrice ? IntegerText(*row.lowestPrice) : u"";
}

std::u16string DecisionText(const std::optional<UndercutDecision>& decision) {
  if (!decision) return u"";
  switch (*decision) {
    case UndercutDecision::kUndercut:
      return texts::kUndercut;
    case UndercutDecision::kMatchedLowest:
      return texts::kMatchedLowest;
    case UndercutDecision::kOutsideRange:
      return texts::kOutsideRange;
    case UndercutDecision::kNoLowestPrice:
      return texts::kNoLowestPrice;
    case UndercutDecision::kNoThreshold:
      return texts::kNoThreshold;
  }
  return u"";
}

std::u16string SentFormText(SentForm form) {
  switch (form) {
    case SentForm::kDiscontinuedCancel:
      return texts::kSentDiscontinuedCancel;
    case SentForm::kZeroStockCancel:
      return texts::kSentZeroStockCancel;
    case SentForm::kUpdate:
      return texts::kSentUpdate;
  }
  return u"";
}

// The number fields are recorded as typed, not as parsed, so the line shows exactly what the form
// held.
std::u16string OptionsText(const RunOptions& options) {
  const auto tick = [](bool ticked) { return ticked ? texts::kTicked : texts::kUnticked; };
  const std::u16string separator = texts::kSeparator;
  return texts::kStartRow + options.startRowText + separator + texts::kFinalRow +
         options.finalRowText + separator + texts::kSearchBy +
         (options.keyKind == SearchKeyKind::ExhibitId ? run_texts::kExhibitIdKey
                                                      : run_texts::kSkuKey) +
         separator + texts::kUndercutThreshold + options.undercutThresholdText + separator +
         texts::kUndercutAmount + options.undercutAmountText + separator + texts::kCancelZeroStock +
         tick(options.cancelZeroStock) + separator + texts::kKeepStock + tick(options.keepStock);
}

}  // namespace

// Clears what the previous run left, so that an old failure is not reported for this one. If no
// file can be made, the run goes on with file_ empty.
void RunJournal::RunStarted(const std::u16string& workbookPath) {
  file_.reset();
  writeFailure_.clear();
  const LocalTime start = clock_.Now();
  try {
    file_ = CreateFile(start);
  } catch (const OperationFailure& failure) {
    return Fail(failure.Description());
  } catch (const std::exception& failure) {
    return Fail(FromUtf8(failure.what()));
  }
  Write({std::begin(texts::kColumns), std::end(texts::kColumns)}, /*withByteOrderMark=*/true);
  // Built here rather than by WriteLine, which would read the clock again: the first line carries
  // the same moment as the file's name.
  Write({TimeText(start), u"", u"", u"", u"", texts::kStarted, u"", u"", u"", u"",
         u"Kobalist " + programVersion_ + texts::kSeparator + texts::kWorkbook + workbookPath});
}

void RunJournal::RowsBegin(const RunOptions& options) {
  WriteLine(std::nullopt, texts::kRowsBegin, OptionsText(options));
}

// Written apart from the row's closing line, so if the program dies before RowEnded, the file
// still shows that a form went out.
void RunJournal::FormSent(const RowRecord& row, SentForm form) {
  WriteRow(row, texts::kSentUnanswered, SentFormText(form));
}

void RunJournal::RowEnded(const RowRecord& row) {
  WriteRow(row, OutcomeText(row.outcome), row.failureReport);
}

void RunJournal::WriteRow(const RowRecord& row, const std::u16string& action,
                          const std::u16string& text) {
  // The fields follow the order of kColumns, eleven in all; a new column needs a place here, in
  // WriteLine and in RunStarted's first line.
  Write({TimeText(clock_.Now()), IntegerText(row.row), row.exhibitId, row.sku,
         DiscontinuedText(row.discontinuedCancel), action, row.priceSent.value_or(u""),
         row.stockSent.value_or(u""), LowestPriceText(row), DecisionText(row.decision), text});
}

void RunJournal::RunEnded(const RunEnd& end) {
  std::u16string text = EndingText(end.ending);
  if (!end.failureReport.empty()) text += texts::kBeforeFailureReport + end.failureReport;
  WriteLine(end.row, texts::kEnded, text);
  // Closes the file but leaves writeFailure_, so a failure in this last line can still be
  // collected.
  file_.reset();
}

// Hands the failure over once; a second call gives the empty text. The explicit clear is needed
// because a moved-from string has unspecified contents.
std::u16string RunJournal::TakeWriteFailure() {
  std::u16string failure = std::move(writeFailure_);
  writeFailure_.clear();
  return failure;
}

// Runs started in the same second get numbered names: 20261222-154001.csv, then
// 20261222-154001-2.csv, up to -100.
std::unique_ptr<JournalFile> RunJournal::CreateFile(const LocalTime& start) {
  const std::string stamp = FileStamp(start);
  for (int n = 1; n <= kMostRunsInOneSecond; ++n) {
    const std::string name = stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".csv";
    // nullptr means the name is taken, so the next number is tried; an exception from the folder
    // ends the search at once.
    if (std::unique_ptr<JournalFile> file = folder_.CreateNew(name)) return file;
  }
  throw OperationFailure(FailureKind::kSystemRefused, texts::kNoFreeName);
}

void RunJournal::WriteLine(std::optional<int32_t> row, const std::u16string& kind,
                           const std::u16string& text) {
  Write({TimeText(clock_.Now()), RowText(row), u"", u"", u"", kind, u"", u"", u"", u"", text});
}

// Expects one field per column. The byte order mark is passed as true for the header only, since
// it belongs at the very start of the file.
void RunJournal::Write(const std::vector<std::u16string>& fields, bool withByteOrderMark) {
  if (!file_) return;
  try {
    file_->Append((withByteOrderMark ? kByteOrderMark : "") + CsvLine(fields));
  } catch (const OperationFailure& failure) {
    Fail(failure.Description());
  } catch (const std::exception& failure) {
    Fail(FromUtf8(failure.what()));
  }
}

// The first failure of a run is the one told; nothing more is written for that run.
void RunJournal::Fail(const std::u16string& cause) {
  // Dropping the file is what silences the rest of the run, as Write returns early without one.
  file_.reset();
  if (writeFailure_.empty()) writeFailure_ = texts::kWriteFailed + cause;
}

}  // namespace kobalist
