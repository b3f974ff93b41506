// Two whole bulk edit runs over the desktop platform: headless Chromium, the browser
// binding and the marketplace simulator, with the workbook in a spreadsheet in memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "automation/browser_binding.h"
#include "automation/browser_port.h"
#include "automation/workbook_binding.h"
#include "base/text_encoding.h"
#include "headless_chromium.h"
#include "program/desktop_run_platform.h"
#include "run/bulk_edit_run.h"
#include "tests/automation/fake_spreadsheet.h"
#include "tests/run/fake_run_host.h"
#include "tests/run/fake_run_recorder.h"
#include "tests/support/marketplace_sim_process.h"

namespace kobalist {
namespace {

using ::testing::ElementsAre;
using testing::FakeRunHost;
using testing::FakeRunRecorder;
using testing::FakeSpreadsheet;
using testing::HeadlessChromium;
using ::testing::IsEmpty;
using testing::MarketplaceSimProcess;

// One listing for each outcome: SKU-A is undercut, SKU-B is discontinued, SKU-C is cancelled for
// zero stock, and SKU-D has no lowest price to undercut. Prices and stocks are strings here, so
// the checks at the end compare them with strings.
constexpr char kListings[] = R"({"listings": [
  {"exhibitId": "10000001", "sku": "SKU-A", "price": "1500", "stock": "3", "lowestPrice": 1480},
  {"exhibitId": "10000002", "sku": "SKU-B", "price": "900", "stock": "1", "lowestPrice": 880,
   "discontinued": true},
  {"exhibitId": "10000003", "sku": "SKU-C", "price": "700", "stock": "2", "lowestPrice": 650},
  {"exhibitId": "10000004", "sku": "SKU-D", "price": "2100", "stock": "4", "lowestPrice": null}
]})";

// The seller logs in by hand in the run's window while the login prompt is open.
class LoggingInPrompt : public UserPrompt {
 public:
  explicit LoggingInPrompt(BrowserApplication& browser) : browser_(browser) {}

  void ShowMessage(const std::u16string&) override {}
  // Fills in each open window whose address holds "/login" and passes over the others. The answer
  // is OK even when no such window is open, so the run goes on either way.
  bool AskOkCancel(const std::u16string&) override {
    for (const auto& window : browser_.OpenWindows()) {
      if (window->LocationURL().find(u"/login") == std::u16string::npos) continue;
      const FormField fields[] = {{u"login_id", u"seller"}, {u"password", u"secret"}};
      window->FillAndSubmitForm(fields, u"login_id");
      // The answer must wait for the page after the login, or the run would go on while that page
      // is still loading.
      window->WaitWhileBusy();
      window->WaitForReadyStateComplete();
    }
    return true;
  }

 private:
  // Not owned: the browser must outlive the prompt, so the test declares it first.
  BrowserApplication& browser_;
};

// Returns a copy of the listing. An unknown ID marks the test as failed without stopping it and
// gives a null value.
nlohmann::json Listing(const nlohmann::json& state, const std::string& exhibitId) {
  for (const auto& listing : state["listings"]) {
    if (listing["exhibitId"] == exhibitId) return listing;
  }
  ADD_FAILURE() << "no listing " << exhibitId;
  return {};
}

CellValue Text(const char16_t* text) { return CellValue::Text(text); }

// Columns count from 1, so four values fill columns 1 to 4: exhibit ID, SKU, stock, price. Cells
// beyond the given values stay as they are.
void SetRow(FakeSpreadsheet::Cells& cells, int32_t row, std::vector<CellValue> values) {
  for (size_t i = 0; i < values.size(); ++i) cells[{row, static_cast<int>(i) + 1}] = values[i];
}

// Both runs share one browser, simulator, spreadsheet and form state, and the simulator's state is
// read once, after the second run.
TEST(ChromiumBulkEditRunTest, RunsUpdateCancelAndSkipListingsOnTheSimulator) {
  HeadlessChromium chromium;
  MarketplaceSimProcess sim(kListings, {"--delay-ms", "20"});
  LoggingInPrompt prompt(chromium.browser());
  BrowserBinding browserBinding(chromium.browser(), prompt);
  FakeSpreadsheet spreadsheet;
  WorkbookBinding workbookBinding(spreadsheet);
  DesktopRunPlatform platform(workbookBinding, browserBinding);
  FormState form;
  FakeRunHost host;
  FakeRunRecorder recorder;
  host.options.undercutThresholdText = u"50";
  host.options.undercutAmountText = u"10";
  // Captures by reference, so each call starts a new run with the options as they stand at that
  // moment.
  const auto run = [&] {
    BulkEditRun(host, platform, form, recorder, FromUtf8(sim.BaseUrl())).Run();
  };

  // By exhibit ID: an undercut update with stock, a discontinued listing, a zero-stock
  // cancellation, and an ID the marketplace does not know.
  FakeSpreadsheet::Cells& byId = spreadsheet.files[u"/home/seller/by-id.ods"];
  SetRow(byId, 2,
         {Text(u"10000001"), Text(u"SKU-A"), CellValue::Number(5), CellValue::Number(1500)});
  SetRow(byId, 3,
         {Text(u"10000002"), Text(u"SKU-B"), CellValue::Number(1), CellValue::Number(900)});
  SetRow(byId, 4,
         {Text(u"10000003"), Text(u"SKU-C"), CellValue::Number(0), CellValue::Number(700)});
  SetRow(byId, 5,
         {Text(u"99999999"), Text(u"SKU-X"), CellValue::Number(1), CellValue::Number(100)});
  host.options.workbookPath = u"/home/seller/by-id.ods";
  host.options.startRowText = u"2";
  // Lies past the last filled row, 5; the empty rows up to 20 must cause no search.
  host.options.finalRowText = u"20";
  host.options.keyKind = SearchKeyKind::ExhibitId;
  host.options.cancelZeroStock = true;
  run();
  EXPECT_THAT(host.messages, IsEmpty());
  // Collected before the second run, so only the first run's paint calls are compared.
  std::vector<std::string> painted;
  for (const auto& call : spreadsheet.calls) {
    if (call.starts_with("paint")) painted.push_back(call);
  }
  // Row 4 is the zero-stock cancellation. The exact match also proves that the discontinued row 3
  // and the unknown ID in row 5 stay unpainted.
  EXPECT_THAT(painted, ElementsAre("paint A4:E4"));

  // By SKU with the stock kept, in a second run that finds the same window again.
  FakeSpreadsheet::Cells& bySku = spreadsheet.files[u"/home/seller/by-sku.ods"];
  // The stock of 9 differs from the listing's 4, so the check below can tell a kept stock from a
  // written one.
  SetRow(bySku, 2, {Text(u"-"), Text(u"SKU-D"), CellValue::Number(9), CellValue::Number(2000)});
  spreadsheet.activeWorkbook = u"/home/seller/by-sku.ods";
  host.options.workbookPath = u"/home/seller/by-sku.ods";
  host.options.keyKind = SearchKeyKind::Sku;
  // The row range, undercut texts and zero-stock option carry over from the first run.
  host.options.keepStock = true;
  // Counted between the runs: an equal count afterwards shows that the second run opened no window
  // of its own.
  const size_t windows = chromium.browser().OpenWindows().size();
  run();
  EXPECT_THAT(host.messages, IsEmpty());
  EXPECT_EQ(chromium.browser().OpenWindows().size(), windows);

  const nlohmann::json state = sim.State();
  const nlohmann::json updated = Listing(state, "10000001");
  // The lowest price 1480 less the undercut amount 10, not the workbook's 1500.
  EXPECT_EQ(updated["price"], "1470");
  EXPECT_EQ(updated["stock"], "5");
  EXPECT_EQ(updated["state"], "active");
  const nlohmann::json discontinued = Listing(state, "10000002");
  EXPECT_EQ(discontinued["state"], "cancelled");
  // No update came before the cancellation, so the price below is still the original 900.
  EXPECT_EQ(discontinued["updates"], 0);
  EXPECT_EQ(discontinued["price"], "900");
  const nlohmann::json zeroStock = Listing(state, "10000003");
  EXPECT_EQ(zeroStock["state"], "cancelled");
  EXPECT_EQ(zeroStock["updates"], 0);
  const nlohmann::json keptStock = Listing(state, "10000004");
  // With no lowest price to undercut, the workbook's 2000 is taken unchanged.
  EXPECT_EQ(keptStock["price"], "2000");
  EXPECT_EQ(keptStock["stock"], "4");
  EXPECT_EQ(keptStock["updates"], 1);

  std::vector<nlohmann::json> searches;
  for (const auto& request : state["requests"]) {
    if (request["method"] == "POST" && request["path"] == "/dmpa/-/exhibit_list/") {
      searches.push_back(request["form"]);
    }
  }
  // Four searches by exhibit ID, including the unknown one, and one by SKU. A wrong count must
  // stop the test here, as the lines below index up to 4.
  ASSERT_EQ(searches.size(), 5u);
  EXPECT_EQ(searches[0]["exhibit_id"], "10000001");
  EXPECT_EQ(searches[4]["sku"], "SKU-D");
  // The "-" in the workbook's ID column must not reach a search by SKU.
  EXPECT_EQ(searches[4]["exhibit_id"], "");
}

}  // namespace
}  // namespace kobalist
