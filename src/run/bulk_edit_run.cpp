#include "run/bulk_edit_run.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "base/number_text.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "run/cell_text.h"
#include "run/marketplace_pages.h"
#include "run/run_recorder.h"
#include "run/run_texts.h"
#include "run/sheet_row.h"
#include "run/spreadsheet_cell_name.h"
#include "run/undercut_rule.h"

namespace kobalist {
namespace {

bool IsEndMarker(const CellValue& value) {
  switch (value.kind()) {
    case CellValue::Kind::kEmpty:
      return true;
    case CellValue::Kind::kNumber:
      return value.number() == 0;
    case CellValue::Kind::kText: {
      if (value.text().empty()) return true;
      std::optional<double> number = ReadNumber(value.text());
      return number && *number == 0;
    }
    case CellValue::Kind::kOther:
      return false;
  }
  return false;
}

std::optional<int32_t> TryReadRowNumber(const std::u16string& text) {
  std::optional<double> value = ReadNumber(text);
  if (!value || std::trunc(*value) != *value || *value < std::numeric_limits<int32_t>::min() ||
      *value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(*value);
}

int32_t ReadRowNumber(const std::u16string& text, std::u16string_view field) {
  std::optional<int32_t> row = TryReadRowNumber(text);
  if (!row) {
    throw OperationFailure(FailureKind::kInputUnreadable,
                           run_texts::RowNumberUnreadable(field, text));
  }
  return *row;
}

RunEnd Ended(RunEnding ending, std::optional<int32_t> row = std::nullopt) {
  RunEnd end;
  end.ending = ending;
  end.row = row;
  return end;
}

// The steps of one run from the window acquisition on. Every step first says what it is
// doing, so that the report of a failure can name the row and the step.
class RunSteps {
 public:
  RunSteps(RunHost& host, RunPlatform& platform, FormState& form, RowSource& rows,
           RunRecorder& recorder, const SellerSiteAddresses& addresses)
      : host_(host),
        platform_(platform),
        form_(form),
        rows_(rows),
        recorder_(recorder),
        addresses_(addresses) {}

  // How the run ended, unless it failed.
  RunEnd Run() {
    // Until the rows begin, the start row is where a stopped run restarts.
    restartRow_ = TryReadRowNumber(host_.CurrentOptions().startRowText);
    Step(run_texts::kStepAcquireWindow);
    PageDriver& page = platform_.AcquireMarketplaceWindow(addresses_.ListingPage(), host_);
    Step(run_texts::kStepLogin);
    if (!platform_.AskForLogin()) {
      ShowRestartRow();
      return Ended(RunEnding::kLoginCancelled, restartRow_);
    }

    Step(run_texts::kStepReadRows);
    const RunOptions options = host_.CurrentOptions();
    const int32_t startRow = ReadRowNumber(options.startRowText, run_texts::kStartRowField);
    const int32_t finalRow = ReadRowNumber(options.finalRowText, run_texts::kFinalRowField);
    const SearchKeyKind keyKind = options.keyKind;
    recorder_.RowsBegin(options);
    UndercutRule rule;
    MarketplacePages pages(page, addresses_);

    for (int64_t row = startRow; row <= finalRow; ++row) {
      row_ = restartRow_ = static_cast<int32_t>(row);
      inRow_ = false;
      host_.ShowStatus(IntegerText(row));
      CheckRecord();
      form_.keepRunning = true;
      host_.ProcessPendingEvents();
      if (!form_.keepRunning) return Ended(RunEnding::kStopped, row_);
      inRow_ = true;
      record_.emplace().row = *row_;
      Step(run_texts::StepReadEndMarker(SpreadsheetCellName(*row_, 1)));
      if (IsEndMarker(OnSheet([&] { return rows_.ReadCell(*row_, 1); }))) {
        record_.reset();
        return Ended(RunEnding::kEndOfData, row_);
      }
      HandleRow(pages, rule, keyKind);
      recorder_.RowEnded(*record_);
      record_.reset();
    }
    inRow_ = false;
    return Ended(RunEnding::kFinalRow, row_);
  }

  // Records the row in hand, if any, as failed with the report of the failure, and says how
  // the run ended. The report names where the run was and why it failed, what the row had
  // sent to the site, and the red rows that an ended spreadsheet application took with it.
  RunEnd Failed(const OperationFailure& failure) {
    std::u16string report =
        inRow_ ? run_texts::FailureReport(row_, step_, failure.Description())
               : run_texts::FailureReportBeforeRow(restartRow_, step_, failure.Description());
    if (record_) report += SentSoFar(*record_);
    if (spreadsheetGone_ && firstPainted_) {
      report += run_texts::PaintedRowsLost(*firstPainted_, *lastPainted_);
    }
    if (record_) {
      record_->outcome = RowOutcome::kFailed;
      record_->failureReport = report;
      recorder_.RowEnded(*record_);
      record_.reset();
    }
    if (!inRow_) ShowRestartRow();
    RunEnd end = Ended(RunEnding::kFailed, restartRow_);
    end.failureReport = report;
    return end;
  }

 private:
  void Step(std::u16string step) { step_ = std::move(step); }

  void ShowRestartRow() {
    if (restartRow_) host_.ShowStatus(IntegerText(*restartRow_));
  }

  // A run whose record cannot be written stops before its next row.
  void CheckRecord() {
    const std::u16string failure = recorder_.TakeWriteFailure();
    if (failure.empty()) return;
    Step(run_texts::kStepWriteRecord);
    throw OperationFailure(FailureKind::kSystemRefused, failure);
  }

  static std::u16string SentSoFar(const RowRecord& row) {
    std::vector<std::u16string> sent;
    const auto add = [&](Submission submission, std::u16string_view form) {
      if (submission == Submission::kUnanswered) sent.push_back(run_texts::SentUnanswered(form));
      if (submission == Submission::kAnswered) sent.push_back(run_texts::CancelConfirmed(form));
    };
    add(row.discontinuedCancel, run_texts::kDiscontinuedCancelForm);
    add(row.zeroStockCancel, run_texts::kZeroStockCancelForm);
    add(row.update, run_texts::kUpdateForm);
    return run_texts::SentInThisRow(sent);
  }

  // The moment a form goes out: on record at once, its answer not yet seen.
  MarketplacePages::Sent OnSent(Submission& submission, SentForm form,
                                std::u16string stepAfterSending = {}) {
    return [this, &submission, form, step = std::move(stepAfterSending)] {
      submission = Submission::kUnanswered;
      recorder_.FormSent(*record_, form);
      if (!step.empty()) Step(step);
    };
  }

  // Runs an operation on the worksheet, noting an application that has ended.
  template <typename Operation>
  auto OnSheet(Operation&& operation) -> decltype(operation()) {
    try {
      return std::forward<Operation>(operation)();
    } catch (const OperationFailure& failure) {
      if (failure.kind() == FailureKind::kApplicationGone) spreadsheetGone_ = true;
      throw;
    }
  }

  void CellStep(int column, std::u16string_view what) {
    Step(run_texts::StepReadCell(SpreadsheetCellName(*row_, column), what));
  }

  std::u16string ReadText(int column, std::u16string_view what) {
    CellStep(column, what);
    return CellText(OnSheet([&] { return rows_.ReadCell(*row_, column); }));
  }

  void HandleRow(MarketplacePages& pages, UndercutRule& rule, SearchKeyKind keyKind) {
    Step(run_texts::kStepOpenListingPage);
    pages.OpenListingPage();

    // A, B and D in one read; a failure is reported at the first of them, and each cell's
    // text is taken in turn, as when they were read one by one.
    constexpr int kIdSkuPrice[] = {1, 2, 4};
    CellStep(1, run_texts::kExhibitIdColumn);
    const std::vector<CellValue> cells =
        OnSheet([&] { return rows_.ReadCells(*row_, kIdSkuPrice); });
    SheetRow sheet;
    sheet.exhibitId = CellText(cells[0]);
    record_->exhibitId = sheet.exhibitId;
    CellStep(2, run_texts::kSkuColumn);
    sheet.sku = CellText(cells[1]);
    record_->sku = sheet.sku;
    CellStep(4, run_texts::kPriceColumn);
    sheet.price = CellText(cells[2]);

    const bool byId = keyKind == SearchKeyKind::ExhibitId;
    Step(byId ? run_texts::StepSearchByExhibitId(sheet.exhibitId)
              : run_texts::StepSearchBySku(sheet.sku));
    pages.SearchListing(keyKind, byId ? sheet.exhibitId : sheet.sku);

    Step(run_texts::kStepCheckDiscontinued);
    if (pages.IsDiscontinued()) {
      Step(run_texts::StepCancelDiscontinued(sheet.exhibitId));
      Submission& cancel = record_->discontinuedCancel;
      const bool confirmed =
          pages.CancelListing(sheet.exhibitId, OnSent(cancel, SentForm::kDiscontinuedCancel));
      cancel = confirmed ? Submission::kAnswered : Submission::kNotNeeded;
    }

    Step(run_texts::kStepExtractExhibitId);
    sheet.exhibitId = pages.ExtractExhibitId();

    sheet.stock = ReadText(3, run_texts::kStockColumn);
    std::optional<double> stock = ReadNumber(sheet.stock);
    if (!stock) {
      throw OperationFailure(FailureKind::kInputUnreadable,
                             run_texts::NumberUnreadable(run_texts::kStockColumn, sheet.stock));
    }

    if (*stock != 0) {
      UpdateListing(pages, rule, sheet);
    } else {
      HandleZeroStock(pages, sheet);
    }
  }

  void UpdateListing(MarketplacePages& pages, UndercutRule& rule, SheetRow& sheet) {
    Step(run_texts::StepOpenUpdatePage(sheet.exhibitId));
    const std::u16string pageText = pages.OpenUpdatePage(sheet.exhibitId);
    if (MarketplacePages::ShowsNoInformation(pageText)) {
      record_->outcome = RowOutcome::kNoInformation;
      return;
    }

    Step(run_texts::kStepReadLowestPrice);
    rule.UpdateLowestPrice(pageText);

    Step(run_texts::kStepApplyUndercut);
    const RunOptions options = host_.CurrentOptions();
    const UndercutResult undercut =
        rule.DecideUndercut(sheet.price, options.undercutThresholdText, options.undercutAmountText);
    sheet.price = undercut.price;
    if (rule.lowestPriceShown()) record_->lowestPrice = rule.lowestPrice();
    record_->decision = undercut.decision;

    Step(run_texts::kStepSubmitUpdate);
    const std::optional<std::u16string> stock =
        options.keepStock ? std::nullopt : std::optional<std::u16string>(sheet.stock);
    const MarketplacePages::Sent onSent =
        OnSent(record_->update, SentForm::kUpdate, run_texts::kStepAwaitUpdateAnswer);
    pages.SubmitUpdate(sheet.price, stock, [&] {
      record_->priceSent = sheet.price;
      record_->stockSent = stock;
      onSent();
    });
    record_->update = Submission::kAnswered;
    record_->outcome = RowOutcome::kUpdated;
  }

  void HandleZeroStock(MarketplacePages& pages, const SheetRow& sheet) {
    if (!host_.CurrentOptions().cancelZeroStock) {
      record_->outcome = RowOutcome::kZeroStockLeft;
      return;
    }
    Step(run_texts::StepCancelZeroStock(sheet.exhibitId));
    Submission& cancel = record_->zeroStockCancel;
    const bool cancelled =
        pages.CancelListingIfFound(sheet.exhibitId, OnSent(cancel, SentForm::kZeroStockCancel));
    cancel = cancelled ? Submission::kAnswered : Submission::kNotNeeded;
    Step(run_texts::kStepMarkRow);
    OnSheet([&] { rows_.MarkRow(*row_); });
    if (!firstPainted_) firstPainted_ = *row_;
    lastPainted_ = *row_;
    record_->outcome = cancelled ? RowOutcome::kZeroStockCancelled : RowOutcome::kZeroStockNotFound;
  }

  RunHost& host_;
  RunPlatform& platform_;
  FormState& form_;
  RowSource& rows_;
  RunRecorder& recorder_;
  const SellerSiteAddresses& addresses_;
  std::optional<int32_t> row_;
  // Where a stopped run restarts: the start row, then each row as the loop reaches it.
  std::optional<int32_t> restartRow_;
  // Whether the row in hand has passed its stop test, so that a failure lies within it.
  bool inRow_ = false;
  // The row in hand, from its end test until it has been handled.
  std::optional<RowRecord> record_;
  std::u16string step_;
  // The rows painted red in this run, and whether the spreadsheet application ended.
  std::optional<int32_t> firstPainted_;
  std::optional<int32_t> lastPainted_;
  bool spreadsheetGone_ = false;
};

}  // namespace

void BulkEditRun::Run() {
  // Up to the window acquisition a failing step is skipped in silence.
  try {
    form_.filePath = host_.CurrentOptions().workbookPath;
  } catch (...) {
  }
  recorder_.RunStarted(form_.filePath);
  if (form_.filePath == run_texts::kUnchosenWorkbookPath) {
    recorder_.RunEnded(Ended(RunEnding::kNoWorkbookChosen));
    host_.ShowMessage(run_texts::kNoWorkbookChosen);
    return TellRecordFailure();
  }
  // The browser starts while the workbook is bound; a browser that cannot start fails the
  // acquisition, which tries again and says why.
  try {
    platform_.StartBrowser();
  } catch (...) {
  }
  // A workbook without a bound worksheet fails at its first read, as the platform's source
  // says itself; the run then reports that row.
  const std::unique_ptr<RowSource> rows = platform_.BindWorkbook(form_.filePath, host_);

  RunSteps steps(host_, platform_, form_, *rows, recorder_, addresses_);
  RunEnd end;
  try {
    end = steps.Run();
  } catch (const OperationFailure& failure) {
    end = steps.Failed(failure);
  } catch (const std::exception& failure) {
    end = steps.Failed(OperationFailure(FailureKind::kCallFailed, FromUtf8(failure.what())));
  }
  // The end goes on record before the message, which waits for the user.
  recorder_.RunEnded(end);
  if (end.ending == RunEnding::kStopped) host_.ShowStopMessage(run_texts::kCancelled);
  if (end.ending == RunEnding::kFailed) host_.ShowMessage(end.failureReport);
  TellRecordFailure();
}

void BulkEditRun::TellRecordFailure() {
  // The status label keeps the row to restart from; the record's failure is a message.
  const std::u16string failure = recorder_.TakeWriteFailure();
  if (!failure.empty()) host_.ShowMessage(failure);
}

}  // namespace kobalist
