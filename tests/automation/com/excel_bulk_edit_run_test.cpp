// A whole bulk edit run under Wine: the workbook in the stand-in Excel through the real
// Excel adapter and the workbook binding, the marketplace scripted behind a page driver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "automation/com/com_apartment.h"
#include "automation/com/excel_platform.h"
#include "automation/workbook_binding.h"
#include "excel_run_platform.h"
#include "run/bulk_edit_run.h"
#include "run/form_state.h"
#include "standin_excel_probe.h"
#include "tests/run/fake_page_driver.h"
#include "tests/run/fake_run_host.h"
#include "tests/run/fake_run_recorder.h"
#include "tests/run/scripted_marketplace.h"

namespace kobalist {
namespace {

using ::testing::HasSubstr;
using testing::ScriptedMarketplace;

// Row 1 holds headings; rows 2 to 5: an update priced in currency, a zero-stock row, an
// exhibit ID and a stock kept as digit texts, and a price that is an error value.
constexpr char kListingRows[] =
    "t:出品ID\tt:SKU\tt:在庫\tt:価格\tt:メモ\n"
    "n:10000001\tt:SKU-A\tn:3\tc:1500\tt:\n"
    "n:10000002\tt:SKU-B\tn:0\tn:900\tb:TRUE\n"
    "t:10000003\tt:SKU-C\tt:2\tn:700\td:45366|2024/03/15\n"
    "n:10000004\tt:SKU-D\tn:1\te:#N/A\t\n";

TEST(ExcelBulkEditRunTest, UpdatesCancelsAndPaintsTheZeroStockRowThenStopsAtAnErrorValue) {
  com::ComApartment apartment;
  com::ExcelPlatform excelPlatform;
  WorkbookBinding workbooks(excelPlatform);
  testing::FakePageDriver page;
  ScriptedMarketplace market(page);
  for (const char16_t* id : {u"10000001", u"10000002", u"10000003", u"10000004"}) {
    market.listings[id].sku = u"SKU";
  }
  testing::ExcelRunPlatform platform(workbooks, page);
  testing::WorkbookFolder folder;
  testing::FakeRunHost host;
  host.options.workbookPath = folder.Write(u"出品リスト.xlsx", kListingRows);
  host.options.startRowText = u"2";
  host.options.finalRowText = u"9";
  host.options.keyKind = SearchKeyKind::ExhibitId;
  host.options.undercutThresholdText = u"0";
  host.options.undercutAmountText = u"0";
  host.options.cancelZeroStock = true;
  FormState form;
  testing::FakeRunRecorder recorder;

  BulkEditRun(host, platform, form, recorder, ScriptedMarketplace::kBase).Run();

  std::optional<testing::StandInExcel> excel = testing::StandInExcel::Running();
  ASSERT_TRUE(excel);
  EXPECT_EQ(market.listings[u"10000001"].price, u"1500");
  EXPECT_EQ(market.listings[u"10000001"].stock, u"3");
  EXPECT_TRUE(market.listings[u"10000002"].cancelled);
  EXPECT_EQ(market.listings[u"10000003"].price, u"700");
  EXPECT_EQ(market.listings[u"10000003"].stock, u"2");
  EXPECT_EQ(market.listings[u"10000004"].updates, 0);
  for (int32_t column = 1; column <= 5; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(excel->Fill(u"出品リスト.xlsx", 3, column), u"3/1");
    EXPECT_EQ(excel->Fill(u"出品リスト.xlsx", 2, column), u"");
    EXPECT_EQ(excel->Fill(u"出品リスト.xlsx", 4, column), u"");
  }
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_THAT(ToUtf8(host.messages[0]), HasSubstr("#N/A"));
  EXPECT_THAT(ToUtf8(host.messages[0]), HasSubstr("D5"));
  EXPECT_TRUE(excel->Visible());
  EXPECT_FALSE(excel->Saved(u"出品リスト.xlsx"));
}

}  // namespace
}  // namespace kobalist
