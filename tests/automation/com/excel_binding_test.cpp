#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "automation/com/com_apartment.h"
#include "automation/com/excel_platform.h"
#include "automation/spreadsheet_factory.h"
#include "automation/workbook_binding.h"
#include "base/operation_failure.h"
#include "standin_excel_probe.h"
#include "tests/run/fake_run_host.h"
#include "tests/support/failure_text.h"

namespace kobalist {
namespace {

using ::testing::ElementsAre;
using testing::FailureText;
using ::testing::HasSubstr;

// Listing rows as the seller keeps them: exhibit ID, SKU, stock, price as currency, a note.
std::string ListingRows(int firstExhibitId) {
  // Each line is one row in the fixture format. With firstExhibitId 1000, row 2 holds 1002, SKU-2,
  // stock 2 (2 % 3), 1980 as currency and the note; row 3 is the first with zero stock.
  std::string rows;
  for (int row = 1; row <= 8; ++row) {
    rows += "n:" + std::to_string(firstExhibitId + row) + "\tt:SKU-" + std::to_string(row) +
            "\tn:" + std::to_string(row % 3) + "\tc:1980\tt:メモ\n";
  }
  return rows;
}

// One row of every kind of cell: empty, number, currency, digit text, empty text, truth
// value, date, error value.
constexpr char kEveryCellKind[] =
    "\tn:0\tc:1980.5\tt:0123\tt:\tb:TRUE\td:45366|2024/03/15\te:#N/A\n";

// Member order matters. The apartment comes first, so COM is ready before the platform is made and
// is left only after the members that may hold references are gone. binding_ refers to platform_,
// and the two paths are written through folder_, so each must follow what it uses.
class ExcelBindingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A test in which the adapter launched Excel may end before taking hold of it, for instance at
    // a failed ASSERT. Picking up the running one here lets the reset end it, so that it does not
    // leak into the next test.
    if (!excel_) excel_ = testing::StandInExcel::Running();
    excel_.reset();
  }

  // Excel already running, as the user started it, with both workbooks open and other_
  // active.
  testing::StandInExcel& StartExcelWithWorkbooks() {
    // The order of the two Open calls decides the active workbook: other_ is opened last, so a
    // bind to the active one reads 2001 in row 1.
    excel_.emplace(testing::StandInExcel::Start());
    excel_->Open(chosen_);
    excel_->Open(other_);
    return *excel_;
  }

  // Busy calls are retried for a short while here, so that a refusing Excel fails quickly.
  com::ComApartment apartment_{{std::chrono::seconds(2), std::chrono::milliseconds(50)}};
  // The program's own factory, as the composition makes the platform.
  std::unique_ptr<SpreadsheetPlatform> platform_ = MakeSpreadsheetPlatform({});
  WorkbookBinding binding_{*platform_};
  testing::FakeRunHost status_;
  testing::WorkbookFolder folder_;
  const std::u16string chosen_ = folder_.Write(u"出品リスト.xlsx", ListingRows(1000));
  const std::u16string other_ = folder_.Write(u"other.xlsx", ListingRows(2000));
  std::optional<testing::StandInExcel> excel_;
};

// The contract suite covers the binds themselves; Excel's window must also show.
TEST_F(ExcelBindingTest, AnExcelItLaunchesOrFindsRunningIsShown) {
  binding_.BindWorkbook(chosen_, status_);
  excel_ = testing::StandInExcel::Running();
  ASSERT_TRUE(excel_);
  EXPECT_TRUE(excel_->Visible());

  excel_.reset();
  StartExcelWithWorkbooks();
  binding_.BindChosenWorkbook(chosen_, status_);
  EXPECT_TRUE(excel_->Visible());
}

TEST_F(ExcelBindingTest, ABusyExcelIsRetriedForABoundedWhileThenFailsClearly) {
  testing::StandInExcel& excel = StartExcelWithWorkbooks();
  auto source = binding_.BindWorkbook(u"", status_);

  // Half a second lies well within the 2 second retry bound, so the read outlasts the refusal and
  // succeeds without the caller noticing.
  excel.RefuseCallsFor(std::chrono::milliseconds(500));
  EXPECT_EQ(source->ReadCell(1, 1), CellValue::Number(2001));

  // Longer than the retries last (2 seconds here).
  excel.RefuseCallsFor(std::chrono::milliseconds(3500));
  const auto start = std::chrono::steady_clock::now();
  const std::string failure = FailureText([&] { source->ReadCell(1, 1); });
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_THAT(failure, HasSubstr("Excel が呼び出しを受け付けません"));
  EXPECT_THAT(failure, HasSubstr("Cells"));
  // The lower limit sits 100 ms under the 2 second bound to allow for timing. The upper one shows
  // that the call gave up before the refusal ended. If it gave up after 2000 ms, the sleep below
  // lasts 1600 ms, and the final read starts about 100 ms after Excel accepts calls again.
  EXPECT_GE(waited, std::chrono::milliseconds(1900));
  EXPECT_LT(waited, std::chrono::milliseconds(3500));
  // Once Excel answers again, so does the source.
  std::this_thread::sleep_for(std::chrono::milliseconds(3600) - waited);
  EXPECT_EQ(source->ReadCell(1, 1), CellValue::Number(2001));
}

TEST_F(ExcelBindingTest, AWorkbookClosedInExcelFailsTheNextCallClearly) {
  testing::StandInExcel& excel = StartExcelWithWorkbooks();
  auto lost = binding_.BindWorkbook(u"", status_);
  ASSERT_EQ(lost->ReadCell(1, 1), CellValue::Number(2001));

  excel.CloseWorkbook(u"other.xlsx");
  EXPECT_THAT(FailureText([&] { lost->ReadCell(1, 1); }),
              HasSubstr("Excel が終了したか、ブックが閉じられました"));
}

TEST_F(ExcelBindingTest, EveryReferenceIsReleasedWhenTheBindingIsDropped) {
  testing::StandInExcel& excel = StartExcelWithWorkbooks();
  {
    auto source = binding_.BindWorkbook(u"", status_);
    binding_.BindChosenWorkbook(chosen_, status_);
    source->ReadCell(1, 6);
    source->MarkRow(1);
  }
  // The binding and the platform still exist here; only the source is gone. A count of zero
  // therefore shows that neither of them holds on to an Excel object between runs.
  EXPECT_EQ(excel.LiveObjects(), 0);
}

TEST_F(ExcelBindingTest, AFileThatDoesNotOpenLeavesExcelVisibleAndTheReadsFailWithExcelsWords) {
  // The suffix turns the path of a written file into one that names no file in the same folder.
  // The bind itself does not throw; the failure to open is kept and comes out at the first read.
  auto source = binding_.BindWorkbook(folder_.Write(u"unused", "") + u"-missing.xlsx", status_);

  EXPECT_THAT(status_.statuses, ElementsAre(u"Excelファイルを起動中・・・", u""));
  const std::string failure = FailureText([&] { source->ReadCell(1, 1); });
  EXPECT_THAT(failure, HasSubstr("Workbooks.Open"));
  EXPECT_THAT(failure, HasSubstr("見つかりません"));
  excel_ = testing::StandInExcel::Running();
  ASSERT_TRUE(excel_);
  EXPECT_TRUE(excel_->Visible());
}

// Excel ends by itself once its last client lets go, unless it is visible or the user
// controls it: a reference the adapter kept would leave it running unseen.
TEST(ExcelPlatformTest, AnExcelItLaunchedEndsOnceEveryObjectItGaveOutIsDropped) {
  com::ComApartment apartment;
  testing::WorkbookFolder folder;
  const std::u16string book = folder.Write(u"kinds.xlsx", kEveryCellKind);
  HANDLE standIn = nullptr;
  {
    com::ExcelPlatform platform;
    std::unique_ptr<SpreadsheetApplication> excel = platform.Launch();
    std::unique_ptr<SpreadsheetWorksheet> sheet = excel->Open(book)->FirstWorksheet();
    sheet->Activate();
    for (int column = 1; column <= 8; ++column) sheet->ReadValue(1, column);
    sheet->PaintRowRed(1, 1, 5);
    excel->ActiveWorkbook()->FirstWorksheet()->ReadValue(1, 2);
    excel->WorkbookByFile(book)->FirstWorksheet()->ReadValue(1, 2);
    EXPECT_THROW(excel->Open(book + u"-missing"), OperationFailure);
    EXPECT_THROW(sheet->ReadValue(0, 1), OperationFailure);
    std::optional<testing::StandInExcel> running = testing::StandInExcel::Running();
    ASSERT_TRUE(running);
    standIn = running->LetGo();
  }

  const bool ended = WaitForSingleObject(standIn, 10000) == WAIT_OBJECT_0;
  CloseHandle(standIn);
  EXPECT_TRUE(ended) << "the stand-in Excel still runs: the adapter kept a reference";
  // Ended through its registration, so the next test's Excel can start.
  if (!ended) testing::StandInExcel::Running().reset();
}

TEST(ExcelPlatformTest, WithoutExcelInstalledNothingIsAttachedAndTheLaunchFailsClearly) {
  com::ComApartment apartment;
  SpreadsheetAdapterOptions options;
  // A name that is not registered stands for a machine without Excel. Attach then gives null, and
  // the failed launch surfaces at the first read, after the status has been shown and cleared.
  options.channelName = "Kobalist.NoSuchApplication";
  std::unique_ptr<SpreadsheetPlatform> platform = MakeSpreadsheetPlatform(options);
  WorkbookBinding binding(*platform);
  testing::FakeRunHost status;

  EXPECT_EQ(platform->Attach(), nullptr);
  auto source = binding.BindWorkbook(u"C:\\a.xlsx", status);

  EXPECT_THAT(status.statuses, ElementsAre(u"Excelファイルを起動中・・・", u""));
  EXPECT_THAT(FailureText([&] { source->ReadCell(1, 1); }),
              HasSubstr("Kobalist.NoSuchApplication の起動に失敗しました"));
}

}  // namespace
}  // namespace kobalist
