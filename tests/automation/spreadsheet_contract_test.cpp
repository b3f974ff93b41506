// What the workbook binding and a spreadsheet adapter promise the run, whatever the
// application: built once per platform over its stage (Calc on Linux, the stand-in Excel
// under Wine).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "automation/workbook_binding.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "tests/automation/spreadsheet_stage.h"
#include "tests/run/cell_value_printer.h"
#include "tests/run/fake_run_host.h"
#include "tests/support/failure_text.h"
#include "tests/support/hang_watch.h"

namespace kobalist {
namespace {

using testing::CellPaint;
using ::testing::ElementsAre;
using testing::FailureText;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::SheetCell;
using testing::SheetRow;
using Kind = SheetCell::Kind;

// Expected once per launch and followed by an empty text that clears it; binding to an application
// already running is expected to set no status.
constexpr char16_t kLaunching[] = u"Excelファイルを起動中・・・";

// Listing rows as the seller keeps them: exhibit ID, SKU, stock, price in yen, a note.
std::vector<SheetRow> ListingRows(int firstExhibitId) {
  std::vector<SheetRow> rows;
  for (int row = 1; row <= 8; ++row) {
    // The ID tells both workbook and row: base 1000 gives 1002 in row 2, base 2000 gives 2001 in
    // row 1. Stock cycles through 1, 2, 0, so row 7 holds 1.
    rows.push_back({{Kind::kNumber, double(firstExhibitId + row), u""},
                    {Kind::kText, 0, u"SKU-" + FromUtf8(std::to_string(row))},
                    {Kind::kNumber, double(row % 3), u""},
                    {Kind::kCurrency, 1980, u""},
                    {Kind::kText, 0, u"メモ"}});
  }
  return rows;
}

struct KindCase {
  const char* what;
  SheetCell cell;
  CellValue expected;
};

// Row 1 of the kinds workbook, column by column: what the cell holds, what a read gives.
const std::vector<KindCase>& KindCases() {
  // The position in this list is the column, from "empty" in 1 to "error" in 10. The kinds test
  // later overwrites column 2, "zero", so a case inserted before it shifts that step. The date is
  // a day count: 45292 is 2024/01/01, and 74 days later, 45366, is 2024/03/15.
  static const std::vector<KindCase> cases{
      {"empty", {Kind::kEmpty, 0, u""}, CellValue::Empty()},
      {"zero", {Kind::kNumber, 0, u""}, CellValue::Number(0)},
      {"number", {Kind::kNumber, 123.5, u""}, CellValue::Number(123.5)},
      {"currency", {Kind::kCurrency, 1980.5, u""}, CellValue::Number(1980.5)},
      {"digits as text", {Kind::kText, 0, u"0123"}, CellValue::Text(u"0123")},
      {"empty text", {Kind::kText, 0, u""}, CellValue::Text(u"")},
      {"japanese text", {Kind::kText, 0, u"在庫ソ表"}, CellValue::Text(u"在庫ソ表")},
      {"truth value", {Kind::kTruth, 1, u""}, CellValue::Other(u"TRUE")},
      {"date", {Kind::kDate, 45366, u"2024/03/15"}, CellValue::Other(u"2024/03/15")},
      {"error", {Kind::kError, 0, u"#N/A"}, CellValue::Other(u"#N/A")},
  };
  return cases;
}

// Reads in binary so that any changed byte shows in a comparison; a file that cannot be opened
// gives an empty string rather than an error.
std::string FileBytes(const std::u16string& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class SpreadsheetContractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SheetRow kinds;
    for (const KindCase& c : KindCases()) kinds.push_back(c.cell);
    // The paths come back in the order of this array, and the indices below rely on it.
    const testing::WorkbookFile files[] = {{u"出品リスト.xlsx", ListingRows(1000)},
                                           {u"other.xlsx", ListingRows(2000)},
                                           {u"kinds.xlsx", {kinds}}};
    const std::vector<std::u16string> paths = stage_->WriteWorkbooks(files);
    chosen_ = paths[0];
    other_ = paths[1];
    kinds_ = paths[2];
  }

  // The application running as the user started it, both listings open, other_ current.
  void StartWithListings() {
    const std::u16string paths[] = {chosen_, other_};
    stage_->StartWith(paths);
  }

  // Must stay declared before binding_, which is built from its platform; members are destroyed in
  // reverse, so the stage also goes last.
  std::unique_ptr<testing::SpreadsheetStage> stage_ = testing::MakeSpreadsheetStage();
  WorkbookBinding binding_{stage_->Platform()};
  testing::FakeRunHost status_;
  std::u16string chosen_;
  std::u16string other_;
  std::u16string kinds_;
};

TEST_F(SpreadsheetContractTest, NoneRunningTheApplicationIsLaunchedWithThePathOpenOnce) {
  // Makes sure the launch path is tested: with an application already running, the bind would take
  // that one and show no status.
  ASSERT_EQ(stage_->Platform().Attach(), nullptr);

  auto source = binding_.BindWorkbook(chosen_, status_);

  EXPECT_THAT(status_.statuses, ElementsAre(kLaunching, u""));
  EXPECT_EQ(source->ReadCell(2, 1), CellValue::Number(1002));
  EXPECT_EQ(source->ReadCell(2, 2), CellValue::Text(u"SKU-2"));
  EXPECT_EQ(stage_->OpenCopies(chosen_), 1);
  EXPECT_EQ(stage_->ActiveSheetNumber(chosen_), 1);
}

TEST_F(SpreadsheetContractTest, ARunningApplicationGivesItsCurrentWorkbookOrTheChosenOneOnce) {
  StartWithListings();

  // other_ is current, so the path passed here is not used: the cell gives 2001, where chosen_
  // would give 1001.
  EXPECT_EQ(binding_.BindWorkbook(chosen_, status_)->ReadCell(1, 1), CellValue::Number(2001));

  binding_.BindChosenWorkbook(chosen_, status_);
  // The second bind must find the workbook the first one made current, leaving a single open copy.
  binding_.BindChosenWorkbook(chosen_, status_);
  EXPECT_EQ(stage_->OpenCopies(chosen_), 1);
  // The chosen workbook is now the application's current one, so a run reads it.
  EXPECT_EQ(binding_.BindWorkbook(u"", status_)->ReadCell(1, 1), CellValue::Number(1001));
  EXPECT_THAT(status_.statuses, IsEmpty());
}

TEST_F(SpreadsheetContractTest, AChosenFileThatIsNotOpenIsOpenedInTheRunningApplication) {
  const std::u16string onlyOther[] = {other_};
  // Leaves chosen_ closed, so the bind has to open it without launching a second application.
  stage_->StartWith(onlyOther);

  binding_.BindChosenWorkbook(chosen_, status_);

  EXPECT_EQ(stage_->OpenCopies(chosen_), 1);
  EXPECT_EQ(binding_.BindWorkbook(u"", status_)->ReadCell(1, 1), CellValue::Number(1001));
  EXPECT_THAT(status_.statuses, IsEmpty());
}

TEST_F(SpreadsheetContractTest, TheFirstWorksheetIsActivatedAndStaysTheBoundOne) {
  StartWithListings();
  // Also makes chosen_ the current workbook, which is why the bind below reads 1001 and not the
  // 2001 of other_.
  stage_->ShowAnotherSheet(chosen_);
  // Without this check the test would pass even if the first sheet had been active all along.
  ASSERT_NE(stage_->ActiveSheetNumber(chosen_), 1);

  auto source = binding_.BindWorkbook(chosen_, status_);

  EXPECT_EQ(stage_->ActiveSheetNumber(chosen_), 1);
  EXPECT_EQ(source->ReadCell(1, 1), CellValue::Number(1001));
  // A workbook the user makes current later changes nothing for the bound source.
  stage_->ShowAnotherSheet(other_);
  EXPECT_EQ(source->ReadCell(1, 1), CellValue::Number(1001));
}

TEST_F(SpreadsheetContractTest, MarkRowPaintsATillEOfThatRowSolidRedAndChangesNoValueNorTheFile) {
  StartWithListings();
  // Taken before binding, so a save at any later step, not just by the paint, would show in the
  // comparison.
  const std::string onDisk = FileBytes(chosen_);
  binding_.BindChosenWorkbook(chosen_, status_);
  auto source = binding_.BindWorkbook(chosen_, status_);
  // Binding alone must not modify the workbook; this ties the modified state checked at the end to
  // MarkRow.
  ASSERT_FALSE(stage_->Modified(chosen_));
  const std::u16string priceShown = stage_->ShownText(chosen_, 7, 4);

  source->MarkRow(7);

  for (int column = 1; column <= 5; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(stage_->Paint(chosen_, 7, column), CellPaint::kSolidRed);
    EXPECT_EQ(stage_->Paint(chosen_, 6, column), CellPaint::kNone);
    EXPECT_EQ(stage_->Paint(chosen_, 8, column), CellPaint::kNone);
  }
  // Column F, just past the painted range; the loop covers A to E and the rows above and below.
  EXPECT_EQ(stage_->Paint(chosen_, 7, 6), CellPaint::kNone);
  EXPECT_EQ(source->ReadCell(7, 1), CellValue::Number(1007));
  EXPECT_EQ(source->ReadCell(7, 4), CellValue::Number(1980));
  EXPECT_EQ(stage_->ShownText(chosen_, 7, 4), priceShown);
  EXPECT_TRUE(stage_->Modified(chosen_));
  EXPECT_EQ(FileBytes(chosen_), onDisk) << "the workbook was saved";
}

TEST_F(SpreadsheetContractTest, APaintOnAProtectedSheetFailsSayingWhyAndPaintsNothing) {
  StartWithListings();
  binding_.BindChosenWorkbook(chosen_, status_);
  auto source = binding_.BindWorkbook(chosen_, status_);
  // Gives back the words that the failure text has to contain, since each application explains the
  // refusal differently.
  const std::vector<std::string> words = stage_->Protect(chosen_, 7);

  const std::string failure = FailureText([&] { source->MarkRow(7); });

  // FailureText returns "(no failure)" when nothing is thrown, so a silently ignored paint stops
  // the test here.
  ASSERT_NE(failure, "(no failure)") << "the row counts as marked";
  for (const std::string& word : words) EXPECT_THAT(failure, HasSubstr(word));
  for (int column = 1; column <= 5; ++column) {
    EXPECT_EQ(stage_->Paint(chosen_, 7, column), CellPaint::kNone) << column;
  }
}

TEST_F(SpreadsheetContractTest, EveryKindOfCellReadsAsTheRunExpectsAndEveryReadAsksAnew) {
  const std::u16string onlyKinds[] = {kinds_};
  stage_->StartWith(onlyKinds);
  // The empty path is enough because the kinds workbook is the only one open and so the current
  // one.
  auto source = binding_.BindWorkbook(u"", status_);

  int column = 0;
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.what);
    ++column;
    EXPECT_EQ(source->ReadCell(1, column), c.expected);
    // The same cell read with another of its row, from the row's values in one call.
    const int columns[] = {column, column + 1};
    // Only the first value is compared; for the last case the second column is 11, one past the
    // cells written.
    EXPECT_EQ(source->ReadCells(1, columns).front(), c.expected);
  }

  // This cell was read as 0 above, so a source that kept earlier values would fail to give 12.
  stage_->SetNumber(kinds_, 1, 2, 12);
  EXPECT_EQ(source->ReadCell(1, 2), CellValue::Number(12));
}

TEST_F(SpreadsheetContractTest, AKilledApplicationFailsTheNextCallAndTheNextBindStartsItAnew) {
  StartWithListings();
  binding_.BindChosenWorkbook(chosen_, status_);
  auto source = binding_.BindWorkbook(chosen_, status_);
  // Shows that the source works before the kill, so the later failure comes from the lost
  // application.
  ASSERT_EQ(source->ReadCell(1, 1), CellValue::Number(1001));

  stage_->KillApplication();
  {
    // On the test's own thread, where the application's objects live.
    const testing::HangWatch guard =
        testing::ExitIfHung("a call to the killed application", std::chrono::seconds(30));
    // The guard lives only in this block, so the 30 seconds cover this call and not the relaunch
    // below.
    EXPECT_THAT(FailureText([&] { source->MarkRow(2); }), HasSubstr(stage_->GoneWords()));
  }

  // The old source is still held while the new bind runs and is released by the assignment, so
  // leftover objects of the dead application must not hinder the start.
  source = binding_.BindWorkbook(chosen_, status_);
  // The list covers the whole test: the binds before the kill added nothing, so one launch
  // accounts for both entries.
  EXPECT_THAT(status_.statuses, ElementsAre(kLaunching, u""));
  source->MarkRow(2);
  EXPECT_EQ(stage_->Paint(chosen_, 2, 1), CellPaint::kSolidRed);
}

}  // namespace
}  // namespace kobalist
