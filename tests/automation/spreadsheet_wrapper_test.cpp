/*
 * Checks that a wrapper laid over a spreadsheet platform sees the calls made on the platform, the
 * application, the workbook and the worksheet, and can stop one on its way in. FaultyWrapper
 * overrides the one hook, Around, and the test compares the names it noted with the call log of
 * the fake beneath. The two logs differ by the refused paint alone.
 */
#include "automation/spreadsheet_wrapper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/operation_failure.h"
#include "fake_spreadsheet.h"

namespace kobalist::testing {
namespace {

using ::testing::ElementsAre;

// A fault-injecting wrapper: notes every call that passes and fails the one named.
class FaultyWrapper : public SpreadsheetPlatformWrapper {
 public:
  using SpreadsheetPlatformWrapper::SpreadsheetPlatformWrapper;

  void Around(const char* operation, const std::function<void()>& call) override {
    // Noted before the check, so a refused operation is in the list too; the throw below then
    // leaves call unrun.
    seen.emplace_back(operation);
    if (seen.back() == failing) {
      throw OperationFailure(FailureKind::kCallFailed, u"injected");
    }
    call();
  }

  std::vector<std::string> seen;
  // Must equal the operation's name exactly; left empty, it matches no named operation.
  std::string failing;
};

TEST(SpreadsheetWrapperTest, EveryCallOfTheFamilyPassesAroundAndReachesTheInnerPlatform) {
  FakeSpreadsheet fake;
  fake.files[u"/a.xls"][{2, 1}] = CellValue::Number(7);
  fake.activeWorkbook = u"/a.xls";
  FaultyWrapper wrapper(fake);
  wrapper.failing = "PaintRowRed";

  std::unique_ptr<SpreadsheetApplication> application = wrapper.Launch();
  std::unique_ptr<SpreadsheetWorksheet> sheet = application->Open(u"/a.xls")->FirstWorksheet();
  EXPECT_EQ(sheet->ReadValue(2, 1), CellValue::Number(7));
  EXPECT_THROW(sheet->PaintRowRed(2, 1, 5), OperationFailure);
  // Made after the throw, to show that one injected failure does not stop later calls from
  // passing.
  EXPECT_NE(wrapper.Attach()->ActiveWorkbook(), nullptr);

  EXPECT_THAT(wrapper.seen, ElementsAre("Launch", "Open", "FirstWorksheet", "ReadValue",
                                        "PaintRowRed", "Attach", "ActiveWorkbook"));
  // The refused paint never reached the application.
  EXPECT_THAT(fake.calls, ElementsAre("launch", "open /a.xls", "first sheet /a.xls", "read A2",
                                      "attach", "active"));
}

}  // namespace
}  // namespace kobalist::testing
