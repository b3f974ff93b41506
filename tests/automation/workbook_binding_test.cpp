/*
 * Pins down which worksheet WorkbookBinding binds and how the resulting row source behaves,
 * against a fake application that logs its calls. A binding first tries to attach; with no
 * application running it launches one and opens the path, otherwise it takes the active workbook
 * or, for BindChosenWorkbook, the workbook of the given file. First sheet, activate and visible
 * follow in that order, less the steps that lack what a failed one should have given. A failure
 * while binding is not thrown but kept, and comes out when the row source is first used.
 */
#include "automation/workbook_binding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/operation_failure.h"
#include "fake_spreadsheet.h"
#include "tests/run/fake_run_host.h"

namespace kobalist {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FakeSpreadsheet;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Compared whole with the status the binding shows, so the two texts must agree to the character.
const std::u16string kLaunching = u"Excelファイルを起動中・・・";

class WorkbookBindingTest : public ::testing::Test {
 protected:
  // The workbooks hold different numbers in A1, 101 and 202, so a single read tells which one was
  // bound.
  WorkbookBindingTest() {
    fake_.files[u"/chosen.xls"] = {{{1, 1}, CellValue::Number(101)}};
    fake_.files[u"/active.xls"] = {{{1, 1}, CellValue::Number(202)}};
  }

  // The first ReadCell's failure, in UTF-8 for the string matchers.
  static std::string FailureOf(RowSource& source) {
    // Only an OperationFailure is caught; another exception escapes and fails the test itself.
    // When nothing is thrown, the test is marked failed and the empty string lets the caller's
    // matchers go on.
    try {
      source.ReadCell(1, 1);
    } catch (const OperationFailure& failure) {
      return failure.what();
    }
    ADD_FAILURE() << "ReadCell did not fail";
    return "";
  }

  FakeSpreadsheet fake_;
  testing::FakeRunHost status_;
  // Built over fake_, so it has to stay declared after it: members are constructed in this order
  // and destroyed in reverse.
  WorkbookBinding binding_{fake_};
};

TEST_F(WorkbookBindingTest, NoneRunningLaunchesOpensThePathAndShowsTheLaunchStatus) {
  auto source = binding_.BindWorkbook(u"/chosen.xls", status_);

  EXPECT_THAT(fake_.calls,
              ElementsAre("attach", "launch", "open /chosen.xls", "first sheet /chosen.xls",
                          "activate /chosen.xls", "visible"));
  // The empty text is the binding clearing its launch message again.
  EXPECT_THAT(status_.statuses, ElementsAre(kLaunching, u""));
  EXPECT_EQ(source->ReadCell(1, 1), CellValue::Number(101));
}

TEST_F(WorkbookBindingTest, RunningBindWorkbookTakesTheActiveWorkbookAndIgnoresThePath) {
  fake_.running = true;
  fake_.activeWorkbook = u"/active.xls";

  auto source = binding_.BindWorkbook(u"/chosen.xls", status_);

  EXPECT_THAT(fake_.calls, ElementsAre("attach", "active", "first sheet /active.xls",
                                       "activate /active.xls", "visible"));
  // The status belongs to launching; attaching to a running application sets none.
  EXPECT_THAT(status_.statuses, IsEmpty());
  EXPECT_EQ(source->ReadCell(1, 1), CellValue::Number(202));
}

TEST_F(WorkbookBindingTest, RunningBindChosenWorkbookBindsTheFileEvenWithAnotherActive) {
  fake_.running = true;
  fake_.activeWorkbook = u"/active.xls";

  binding_.BindChosenWorkbook(u"/chosen.xls", status_);

  EXPECT_THAT(fake_.calls, ElementsAre("attach", "by file /chosen.xls", "first sheet /chosen.xls",
                                       "activate /chosen.xls", "visible"));
  EXPECT_EQ(fake_.activeWorkbook, u"/chosen.xls");
  EXPECT_THAT(status_.statuses, IsEmpty());
}

TEST_F(WorkbookBindingTest, NoneRunningBindChosenWorkbookTakesTheLaunchBranch) {
  binding_.BindChosenWorkbook(u"/chosen.xls", status_);

  // The same six calls as BindWorkbook makes here: with nothing running, the two entry points do
  // not differ.
  EXPECT_THAT(fake_.calls,
              ElementsAre("attach", "launch", "open /chosen.xls", "first sheet /chosen.xls",
                          "activate /chosen.xls", "visible"));
  EXPECT_THAT(status_.statuses, ElementsAre(kLaunching, u""));
}

// One row of the failure table. The name goes into the fake's set of failing steps and also into
// the test's name. For "missing file" it is the path, absent from the fake's files, that makes the
// open fail.
struct FailingStep {
  const char* name;
  bool running;
  std::u16string path;
  // The whole log expected from binding, the failing call included, since the fake logs a call
  // that it then fails.
  std::vector<std::string> calls;
  // Empty when the worksheet is still bound; else what the first ReadCell must quote.
  std::string unboundCause;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailingStep; without it a failing test would print the parameter as bytes.
void PrintTo(const FailingStep& step, std::ostream* out) { *out << step.name; }

class WorkbookBindingFailureTest : public WorkbookBindingTest,
                                   public ::testing::WithParamInterface<FailingStep> {};

// A failing step passes in silence; only the steps that need what it was to set are left
// out, and a binding without a worksheet says why at its first call.
TEST_P(WorkbookBindingFailureTest, LeavesItsMemberUnsetAndGoesOn) {
  const FailingStep& step = GetParam();
  fake_.running = step.running;
  // Matters only to the rows with a running application; the others never ask for the active
  // workbook.
  fake_.activeWorkbook = u"/active.xls";
  fake_.failing.insert(step.name);

  auto source = binding_.BindWorkbook(step.path, status_);

  // Compared before the ReadCell below, which would add its own entry on a bound worksheet.
  EXPECT_THAT(fake_.calls, ElementsAreArray(step.calls));
  if (step.running) {
    EXPECT_THAT(status_.statuses, IsEmpty());
  } else {
    // The message is cleared even when the launch itself fails.
    EXPECT_THAT(status_.statuses, ElementsAre(kLaunching, u""));
  }
  if (step.unboundCause.empty()) {
    EXPECT_NO_THROW(source->ReadCell(1, 1));
  } else {
    // The failure must carry three things: the binding's own words, the cell asked for, with row 1
    // and column 1 written as A1, and the cause kept from the failed step.
    std::string failure = FailureOf(*source);
    EXPECT_THAT(failure, HasSubstr("ワークシートを結び付けられなかった"));
    EXPECT_THAT(failure, HasSubstr("セル A1"));
    EXPECT_THAT(failure, HasSubstr(step.unboundCause));
  }
}

// A failed launch leaves no application, so even "visible" is missing from its row. A failed open,
// active or first sheet costs the worksheet and so the activate, but the application is still
// shown. Failures of attach, activate and visible leave the worksheet bound; a failed attach goes
// on to launch, just as when nothing runs.
INSTANTIATE_TEST_SUITE_P(
    Steps, WorkbookBindingFailureTest,
    ::testing::Values(
        FailingStep{"attach",
                    false,
                    u"/chosen.xls",
                    {"attach", "launch", "open /chosen.xls", "first sheet /chosen.xls",
                     "activate /chosen.xls", "visible"},
                    ""},
        FailingStep{"launch", false, u"/chosen.xls", {"attach", "launch"}, "launch failed"},
        FailingStep{"open",
                    false,
                    u"/chosen.xls",
                    {"attach", "launch", "open /chosen.xls", "visible"},
                    "open failed"},
        FailingStep{"missing file",
                    false,
                    u"/missing.xls",
                    {"attach", "launch", "open /missing.xls", "visible"},
                    "no such file"},
        FailingStep{"first sheet",
                    false,
                    u"/chosen.xls",
                    {"attach", "launch", "open /chosen.xls", "first sheet /chosen.xls", "visible"},
                    "first sheet failed"},
        FailingStep{"activate",
                    false,
                    u"/chosen.xls",
                    {"attach", "launch", "open /chosen.xls", "first sheet /chosen.xls",
                     "activate /chosen.xls", "visible"},
                    ""},
        FailingStep{
            "visible",
            true,
            u"/chosen.xls",
            {"attach", "active", "first sheet /active.xls", "activate /active.xls", "visible"},
            ""},
        FailingStep{
            "active", true, u"/chosen.xls", {"attach", "active", "visible"}, "active failed"}),
    [](const ::testing::TestParamInfo<FailingStep>& info) {
      // GoogleTest wants unique names of letters, digits and underscores. The index keeps two rows
      // for one step apart, and spaces are replaced: "first sheet" at index 4 becomes
      // "first_sheet_4".
      std::string name = std::string(info.param.name) + "_" + std::to_string(info.index);
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

TEST_F(WorkbookBindingTest, ChosenFileThatCannotBeBoundLeavesTheApplicationVisible) {
  fake_.running = true;

  binding_.BindChosenWorkbook(u"/missing.xls", status_);

  // Neither a launch nor the active workbook stands in for a chosen file that cannot be bound.
  EXPECT_THAT(fake_.calls, ElementsAre("attach", "by file /missing.xls", "visible"));
  EXPECT_THAT(status_.statuses, IsEmpty());
}

TEST_F(WorkbookBindingTest, RunningWithoutActiveWorkbookFailsEveryCallSayingWhy) {
  fake_.running = true;
  auto source = binding_.BindWorkbook(u"/chosen.xls", status_);

  EXPECT_THAT(FailureOf(*source), HasSubstr("no active workbook"));
  try {
    source->MarkRow(7);
    ADD_FAILURE() << "MarkRow did not fail";
  } catch (const OperationFailure& failure) {
    EXPECT_THAT(failure.what(), HasSubstr("ワークシートを結び付けられなかった"));
    EXPECT_THAT(failure.what(), HasSubstr("行 7"));
  }
  // Still only the binding's calls: an unbound source fails from the cause it kept, without asking
  // the application.
  EXPECT_THAT(fake_.calls, ElementsAre("attach", "active", "visible"));
}

TEST_F(WorkbookBindingTest, MarkRowPaintsColumnsOneToFiveInOrder) {
  auto source = binding_.BindWorkbook(u"/chosen.xls", status_);
  // Drops the calls made while binding, so that only the paint is left to compare.
  fake_.calls.clear();

  source->MarkRow(7);

  EXPECT_THAT(fake_.calls, ElementsAre("paint A7:E7"));
}

TEST_F(WorkbookBindingTest, ReadCellAsksTheApplicationAtEveryCall) {
  auto source = binding_.BindWorkbook(u"/chosen.xls", status_);

  EXPECT_EQ(source->ReadCell(1, 1), CellValue::Number(101));
  // Changed after the first read; a source that kept its values would still give 101.
  fake_.files[u"/chosen.xls"][{1, 1}] = CellValue::Text(u"changed");
  EXPECT_EQ(source->ReadCell(1, 1), CellValue::Text(u"changed"));
  // Several cells of a row in one call to the application.
  constexpr int kIdSkuPrice[] = {1, 2, 4};
  fake_.calls.clear();
  // Columns 1, 2 and 4 are A, B and D. The values come back in the order asked, and cells the file
  // does not hold read as empty.
  EXPECT_THAT(source->ReadCells(1, kIdSkuPrice),
              ElementsAre(CellValue::Text(u"changed"), CellValue::Empty(), CellValue::Empty()));
  EXPECT_THAT(fake_.calls, ElementsAre("read A1 B1 D1"));
}

TEST_F(WorkbookBindingTest, FailuresOfABoundWorksheetReachTheCallerUnchanged) {
  auto source = binding_.BindWorkbook(u"/chosen.xls", status_);
  // Set only after binding, so the worksheet is bound and its own calls are what fail.
  fake_.failing = {"read", "paint"};

  // An exact match: unlike an unbound source, a bound one adds neither the binding's words nor the
  // cell.
  EXPECT_EQ(FailureOf(*source), "read failed");
  constexpr int kIdSkuPrice[] = {1, 2, 4};
  EXPECT_THROW(source->ReadCells(1, kIdSkuPrice), OperationFailure);
  EXPECT_THROW(source->MarkRow(3), OperationFailure);
  EXPECT_EQ(fake_.calls.back(), "paint A3:E3");
}

}  // namespace
}  // namespace kobalist
