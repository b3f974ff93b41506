// A whole bulk edit run under Wine started by a click in the Win32 window: the workbook in
// the stand-in Excel through the real Excel adapter, the marketplace scripted behind a page
// driver.
#include <gtest/gtest.h>

#include "automation/com/com_apartment.h"
#include "automation/com/excel_platform.h"
#include "automation/workbook_binding.h"
#include "excel_run_platform.h"
#include "standin_excel_probe.h"
#include "tests/form/form_fakes.h"
#include "tests/run/fake_page_driver.h"
#include "tests/run/fake_run_recorder.h"
#include "tests/run/scripted_marketplace.h"
#include "tests/support/temp_dir.h"
#include "win32/win32_text.h"
#include "window_win32/win32_form.h"

namespace kobalist::testing {
namespace {

// Rows 2 to 4 under headings: an update, a zero-stock row and another update.
constexpr char kListingRows[] =
    "t:出品ID\tt:SKU\tt:在庫\tt:価格\n"
    "n:10000001\tt:SKU-A\tn:3\tn:1500\n"
    "n:10000002\tt:SKU-B\tn:0\tn:900\n"
    "n:10000003\tt:SKU-C\tn:2\tn:700\n";

// Stands in for the open dialog so that no modal window can stop the run; the test types the
// workbook path straight into TextFile instead.
class NoOpenDialog : public OpenFileChooser {
 public:
  std::u16string ChooseOpenFile(HWND, const std::vector<std::u16string>&) override { return {}; }
};

// The end row is 20 but the data stops at row 4, so the final "5" in Label1 shows that the run
// stopped at the first row without data and not at the end row.
TEST(Win32FormExcelRunTest, AClickedRunEndsOnTheRowAfterTheDataWithTheZeroStockRowPainted) {
  // Locals are destroyed in reverse order, so the apartment, declared first, outlives the Excel
  // platform, the binding and the form that are built on it.
  com::ComApartment apartment;
  com::ExcelPlatform excelPlatform;
  WorkbookBinding workbooks(excelPlatform);
  FakePageDriver page;
  ScriptedMarketplace market(page);
  for (const char16_t* id : {u"10000001", u"10000002", u"10000003"}) {
    market.listings[id].sku = u"SKU";
  }
  ExcelRunPlatform platform(workbooks, page);
  WorkbookFolder folder;
  const std::u16string book = folder.Write(u"出品リスト.xlsx", kListingRows);
  TempDir settings;
  FakeRunRecorder recorder;
  RecordingPrompt prompt;
  RecordingWindowPlatform windowPlatform;
  NoOpenDialog chooser;
  Win32Form form(platform, recorder, windowPlatform, prompt, chooser,
                 (settings.Path() / "kobalist.ini").u16string(), ScriptedMarketplace::kBase);
  ShowWindow(form.Handle(), SW_SHOW);
  const std::pair<const char16_t*, std::u16string> inputs[] = {
      {u"TextFile", book},          {u"TextKaisi", u"2"},      {u"TextSaishu", u"20"},
      {u"Text_kugurisagaku", u"0"}, {u"Text_kugurichi", u"0"}, {u"Combo1", u"出品ID"}};
  for (const auto& [name, text] : inputs)
    SetWindowTextW(form.Control(name), WideText(text).c_str());
  SendMessageW(form.Control(u"Check1"), BM_CLICK, 0, 0);

  // SendMessageW returns only after the window has handled the click, so the checks below read the
  // results without a wait loop.
  SendMessageW(form.Control(u"Cmd_henshu"), BM_CLICK, 0, 0);

  wchar_t status[64] = {};
  GetWindowTextW(form.Control(u"Label1"), status, 64);
  EXPECT_STREQ(status, L"5");
  EXPECT_TRUE(prompt.messages.empty());
  // Listing 10000002 is the zero-stock one; the price 700 checked next belongs to the row after
  // it, so the run went on past the cancelled listing.
  EXPECT_TRUE(market.listings[u"10000002"].cancelled);
  EXPECT_EQ(market.listings[u"10000003"].price, u"700");
  std::optional<StandInExcel> excel = StandInExcel::Running();
  ASSERT_TRUE(excel);
  // The headings take row 1, so the zero-stock listing, second of the data, is on row 3. Row 2 was
  // a plain update and must stay unpainted.
  EXPECT_EQ(excel->Fill(u"出品リスト.xlsx", 3, 1), u"3/1");
  EXPECT_EQ(excel->Fill(u"出品リスト.xlsx", 2, 1), u"");
}

}  // namespace
}  // namespace kobalist::testing
