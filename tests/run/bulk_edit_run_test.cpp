/*
 * Plays whole bulk-edit runs against fakes of the workbook, the browser page, the host window and
 * the run's journal, with a scripted marketplace answering the page calls. A test fills rows and
 * listings, sets the options as the user would type them, and calls Run(). It then reads the
 * outcome from the recorded page calls, messages, statuses and journal entries and from the
 * listings themselves. Changes in mid-run come in through the beforeCall hooks, which can throw or
 * queue an event on the host.
 */
#include "run/bulk_edit_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "base/text_encoding.h"
#include "tests/run/fake_page_driver.h"
#include "tests/run/fake_row_source.h"
#include "tests/run/fake_run_host.h"
#include "tests/run/fake_run_platform.h"
#include "tests/run/fake_run_recorder.h"
#include "tests/run/scripted_marketplace.h"

namespace kobalist {
namespace {

using ::testing::ElementsAre;
using testing::FakePageDriver;
using testing::FakeRowSource;
using testing::FakeRunHost;
using testing::FakeRunPlatform;
using testing::FakeRunRecorder;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::ScriptedMarketplace;

// The doubles live as long as the test, not the run. A test that calls Run() more than once
// therefore adds to the same call lists, messages and records unless it clears them in between.
class BulkEditRunTest : public ::testing::Test {
 protected:
  // The defaults give rows 2 to 21, a search by exhibit ID and no undercutting. The numbers are
  // texts because the run itself has to parse them.
  BulkEditRunTest() {
    host_.options.workbookPath = u"/home/seller/出品.xlsx";
    host_.options.startRowText = u"2";
    host_.options.finalRowText = u"21";
    host_.options.keyKind = SearchKeyKind::ExhibitId;
    host_.options.undercutThresholdText = u"0";
    host_.options.undercutAmountText = u"0";
  }

  // A listing on the site and its workbook row (ID in A as a number, as sellers keep it).
  ScriptedMarketplace::Listing& AddRow(int32_t row, double id, const std::u16string& sku,
                                       CellValue stock, CellValue price = CellValue::Number(500)) {
    // The cells stand in column order: A is the ID, B the SKU, C the stock and D the price.
    rows_.SetRow(row,
                 {CellValue::Number(id), CellValue::Text(sku), std::move(stock), std::move(price)});
    // The listing is keyed by the ID in plain digits. The returned reference lets a test alter it
    // in the same statement, as in AddRow(...).discontinued = true.
    auto& listing = market_.listings[NumberText(id)];
    listing.sku = sku;
    return listing;
  }
  // The cast comes first because std::to_string on a double adds six decimals: 10000123 would
  // become "10000123.000000" and match no listing.
  static std::u16string NumberText(double id) { return FromUtf8(std::to_string(int64_t(id))); }

  // Each call builds a new BulkEditRun, so whatever one run hands to the next lies in the
  // fixture's members.
  void Run() { BulkEditRun(host_, platform_, form_, recorder_, ScriptedMarketplace::kBase).Run(); }

  std::vector<std::string> NavigationsAndSubmits() const {
    std::vector<std::string> out;
    // rfind with position 0 matches only at the start of the call, so this keeps what was opened
    // and sent and drops the waits and reads.
    std::copy_if(page_.calls.begin(), page_.calls.end(), std::back_inserter(out),
                 [](const std::string& call) {
                   return call.rfind("Navigate", 0) == 0 || call.rfind("Submit", 0) == 0;
                 });
    return out;
  }
  std::string Message() const {
    return host_.messages.empty() ? "" : ToUtf8(host_.messages.back());
  }

  // The order matters: market_ and platform_ take references to rows_ and page_ in their
  // initialisers, and members are built in the order of declaration.
  FakeRowSource rows_;
  FakePageDriver page_;
  ScriptedMarketplace market_{page_};
  FakeRunPlatform platform_{rows_, page_};
  FakeRunHost host_;
  FormState form_;
  FakeRunRecorder recorder_;
};

TEST_F(BulkEditRunTest, DesignPathAsksForAWorkbookAndTouchesNothing) {
  // A bare "C:\" counts as no workbook chosen. The run still copies it to form_.filePath, but
  // makes no platform call.
  host_.options.workbookPath = u"C:\\";
  Run();
  EXPECT_THAT(host_.messages, ElementsAre(u"excelファイルを指定してください｡"));
  EXPECT_THAT(platform_.calls, IsEmpty());
  EXPECT_EQ(form_.filePath, u"C:\\");
}

TEST_F(BulkEditRunTest, CancelAtLoginEndsSilentlyBeforeAnyRead) {
  platform_.loginAnswer = false;
  Run();
  // The exact list pins the order: the browser's start is requested before the workbook is bound,
  // and the login question comes last, after the page is acquired.
  EXPECT_THAT(platform_.calls,
              ElementsAre("start browser", "bind /home/seller/出品.xlsx",
                          "acquire https://seller.test/dmpa/-/exhibit_list/", "login"));
  EXPECT_THAT(host_.messages, IsEmpty());
  EXPECT_THAT(rows_.calls, IsEmpty());
  EXPECT_EQ(form_.filePath, u"/home/seller/出品.xlsx");
}

// The browser's start overlaps the binding; a start that fails is no failure of the run
// yet: the acquisition starts the browser again and reports why it cannot.
TEST_F(BulkEditRunTest, ABrowserThatFailsToStartBeforeTheBindingLeavesTheRunToTheAcquisition) {
  platform_.browserStarts = false;
  Run();
  EXPECT_THAT(platform_.calls,
              ElementsAre("start browser", "bind /home/seller/出品.xlsx",
                          "acquire https://seller.test/dmpa/-/exhibit_list/", "login"));
  EXPECT_THAT(host_.messages, IsEmpty());
  // No row is set up here, so the first read, A2, meets an end marker and the run closes without a
  // message.
  EXPECT_THAT(rows_.calls, ElementsAre("A2"));
}

TEST_F(BulkEditRunTest, StartAfterFinalRowHandlesNoRow) {
  // With 5 as the start and 4 as the end the range is empty, which is no error: nothing is read
  // and nothing is reported.
  host_.options.startRowText = u"5";
  host_.options.finalRowText = u"4";
  Run();
  EXPECT_THAT(rows_.calls, IsEmpty());
  EXPECT_THAT(host_.messages, IsEmpty());
}

TEST_F(BulkEditRunTest, RowTextsThatAreNoWholeNumberFailTheRun) {
  // "3000000000" is a whole number, but it exceeds 2147483647, the largest value of a signed
  // 32-bit row number. The message has to name the final row field, and no cell may be read in any
  // of the four cases.
  for (const char16_t* text : {u"abc", u"2.5", u"", u"3000000000"}) {
    SCOPED_TRACE("final row text \"" + ToUtf8(text) + "\"");
    host_.options.finalRowText = text;
    host_.messages.clear();
    Run();
    EXPECT_THAT(Message(), HasSubstr("最終行"));
    EXPECT_THAT(rows_.calls, IsEmpty());
  }
}

TEST_F(BulkEditRunTest, EndMarkersInColumnAEndTheRunSilently) {
  // Column A ends the data when it is empty or reads as zero, whether as a number or as a text
  // with extra digits or blanks around it.
  const struct {
    const char* name;
    CellValue marker;
  } cases[] = {
      {"empty cell", CellValue::Empty()},   {"number 0", CellValue::Number(0)},
      {"empty text", CellValue::Text(u"")}, {"text 0", CellValue::Text(u"0")},
      {"text 00", CellValue::Text(u"00")},  {"text 0.0 in blanks", CellValue::Text(u" 0.0 ")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case from clean doubles: nothing of an earlier case's run is looked at.
    rows_ = FakeRowSource();
    page_.calls.clear();
    market_.listings.clear();
    host_.messages.clear();
    host_.statuses.clear();
    recorder_ = FakeRunRecorder();
    AddRow(2, 10000001, u"A", CellValue::Number(1));
    rows_.SetRow(3, {c.marker});
    AddRow(4, 10000004, u"D", CellValue::Number(1));
    Run();
    // Each row starts with a read of A alone, the end test. Only then come A, B and D together,
    // and C after them. The list stops at A3, so the listing in row 4 is never reached.
    EXPECT_THAT(rows_.calls, ElementsAre("A2", "A2 B2 D2", "C2", "A3"));
    // The label moves to a row before its end test, so it shows 3 although row 3 held no listing.
    EXPECT_EQ(host_.Status(), u"3");
    EXPECT_THAT(host_.messages, IsEmpty());
  }
}

TEST_F(BulkEditRunTest, UpdatesByExhibitIdWithTheColumnATextAndTheStockAsRead) {
  host_.options.finalRowText = u"3";
  AddRow(2, 10000123, u"SKU-2", CellValue::Number(2.5), CellValue::Number(1980));
  AddRow(3, 10000124, u"SKU-3", CellValue::Text(u"-1"), CellValue::Number(700));
  // Starting at 690 makes the final 700 proof that column D's price was sent.
  market_.listings[u"10000124"].price = u"690";
  Run();
  // Each row is a search followed by an update, four calls in all. With the threshold at 0 the
  // price goes out as column D has it, and the stock texts 2.5 and -1 pass through without
  // rounding or a range check.
  EXPECT_THAT(
      NavigationsAndSubmits(),
      ElementsAre("Navigate https://seller.test/dmpa/-/exhibit_list/",
                  "Submit exhibit_id with exhibit_id=10000123",
                  "Navigate https://seller.test/dmpa/-/update_exhibit/=/exhibit_id=10000123",
                  "Submit stock with price=1980 stock=2.5",
                  "Navigate https://seller.test/dmpa/-/exhibit_list/",
                  "Submit exhibit_id with exhibit_id=10000124",
                  "Navigate https://seller.test/dmpa/-/update_exhibit/=/exhibit_id=10000124",
                  "Submit stock with price=700 stock=-1"));
  EXPECT_EQ(market_.listings[u"10000123"].stock, u"2.5");
  EXPECT_EQ(market_.listings[u"10000124"].price, u"700");
  EXPECT_THAT(host_.statuses, ElementsAre(u"2", u"3"));
  EXPECT_THAT(host_.messages, IsEmpty());
}

TEST_F(BulkEditRunTest, DiscontinuedListingFoundBySkuIsCancelledWithColumnAThenGoesOn) {
  host_.options.finalRowText = u"2";
  host_.options.keyKind = SearchKeyKind::Sku;
  host_.options.cancelZeroStock = true;
  // Discontinued and out of stock at once, the listing calls for two cancellations in one row:
  // first as a discontinued listing, then for its zero stock.
  AddRow(2, 20000002, u"SKU-X", CellValue::Number(0)).discontinued = true;
  Run();
  EXPECT_THAT(
      NavigationsAndSubmits(),
      ElementsAre("Navigate https://seller.test/dmpa/-/exhibit_list/", "Submit sku with sku=SKU-X",
                  "Navigate https://seller.test/dmpa/-/cancel_exhibit/=/exhibit_id=20000002",
                  "Submit imageField",
                  // the ID comes from the confirmation page; the listing is gone now
                  "Navigate https://seller.test/dmpa/-/cancel_exhibit/=/exhibit_id=20000002"));
  EXPECT_TRUE(market_.listings[u"20000002"].cancelled);
  // The row is marked although the second cancellation found nothing left to submit.
  EXPECT_THAT(rows_.markedRows, ElementsAre(2));
}

TEST_F(BulkEditRunTest, ZeroStockFollowsCheck1AsItStandsAtEachRow) {
  host_.options.finalRowText = u"4";
  AddRow(2, 30000002, u"B", CellValue::Number(0));
  AddRow(3, 30000003, u"C", CellValue::Text(u"0"));
  AddRow(4, 30000004, u"D", CellValue::Number(0));
  host_.options.cancelZeroStock = true;
  // Unticking during row 3 counts from row 4 on.
  page_.beforeCall = [&](const std::string& call) {
    // The search page and the other rows make similar calls, so the ID in the URL is what ties the
    // hook to row 3.
    if (call == "Submit imageField" && !market_.listings[u"30000003"].cancelled &&
        page_.url().find(u"30000003") != std::u16string::npos) {
      // Queued instead of changed on the spot, so that it arrives as a click does, when the host
      // handles its events. Row 3's own cancellation is under way by then and completes.
      host_.pendingEvents.emplace_back([&] { host_.options.cancelZeroStock = false; });
    }
  };
  Run();
  EXPECT_TRUE(market_.listings[u"30000002"].cancelled);
  EXPECT_TRUE(market_.listings[u"30000003"].cancelled);
  // With the option off, a stock of 0 leads to neither a cancellation nor an update, and the row
  // is not marked.
  EXPECT_FALSE(market_.listings[u"30000004"].cancelled);
  EXPECT_THAT(rows_.markedRows, ElementsAre(2, 3));
  EXPECT_EQ(page_.calls.back(), "Wait and read");  // row 4: nothing after the search
}

TEST_F(BulkEditRunTest, ZeroStockRowIsMarkedEvenWhenNothingIsLeftToCancel) {
  host_.options.finalRowText = u"2";
  host_.options.cancelZeroStock = true;
  // Only the workbook gets this row. Without a listing on the site the search finds nothing, and
  // the cancel page is opened with an empty ID.
  rows_.SetRow(2, {CellValue::Number(40000002), CellValue::Text(u"gone"), CellValue::Number(0)});
  Run();
  EXPECT_THAT(NavigationsAndSubmits(),
              ElementsAre("Navigate https://seller.test/dmpa/-/exhibit_list/",
                          "Submit exhibit_id with exhibit_id=40000002",
                          // nothing found: the empty ID names no listing
                          "Navigate https://seller.test/dmpa/-/cancel_exhibit/=/exhibit_id="));
  EXPECT_THAT(rows_.markedRows, ElementsAre(2));
}

TEST_F(BulkEditRunTest, KeepStockSubmitsOnlyThePrice) {
  host_.options.finalRowText = u"2";
  host_.options.keepStock = true;
  // The sheet says 5 and the site 7, so a stock that was sent in spite of the option would show up
  // as 5 below.
  AddRow(2, 50000002, u"B", CellValue::Number(5), CellValue::Number(800)).stock = u"7";
  Run();
  EXPECT_THAT(NavigationsAndSubmits(), ::testing::Contains("Submit price with price=800"));
  EXPECT_EQ(market_.listings[u"50000002"].price, u"800");
  EXPECT_EQ(market_.listings[u"50000002"].stock, u"7");
}

TEST_F(BulkEditRunTest, UndercutSkipsPagesWithoutInformationOrLowestPrice) {
  host_.options.finalRowText = u"4";
  host_.options.undercutThresholdText = u"10";
  host_.options.undercutAmountText = u"1";
  // The marketplace's lowest price is 100. Column D's 105 is 5 above it, inside the threshold of
  // 10, so the price sent is 100 - 1 = 99.
  AddRow(2, 60000002, u"B", CellValue::Number(1), CellValue::Number(105));
  AddRow(3, 60000003, u"C", CellValue::Number(1), CellValue::Number(105));
  market_.listings[u"60000003"].cancelled = true;  // update page shows no information
  AddRow(4, 60000004, u"D", CellValue::Number(1), CellValue::Number(105));
  market_.listings[u"60000004"].lowestPriceMarkup = u"最低価格：なし";
  Run();
  EXPECT_EQ(market_.listings[u"60000002"].price, u"99");
  EXPECT_EQ(market_.listings[u"60000003"].updates, 0);
  // Without a lowest price there is nothing to undercut, so column D's own 105 is sent; the row is
  // not skipped as row 3 is.
  EXPECT_EQ(market_.listings[u"60000004"].price, u"105");
  EXPECT_THAT(host_.messages, IsEmpty());
}

TEST_F(BulkEditRunTest, StopClickedDuringRow7EndsTheRunAtRow8) {
  host_.options.startRowText = u"3";
  host_.options.finalRowText = u"10";
  for (int32_t row = 3; row <= 10; ++row) AddRow(row, 70000000 + row, u"S", CellValue::Number(1));
  page_.beforeCall = [&](const std::string& call) {
    // The stop is queued while row 7 is being searched. The row still gets its update, and the
    // stop takes hold only between rows.
    if (call == "Submit exhibit_id with exhibit_id=70000007") {
      host_.pendingEvents.emplace_back([&] { form_.keepRunning = false; });
    }
  };
  Run();
  EXPECT_EQ(market_.listings[u"70000007"].updates, 1);
  // The label has already moved on to 8 when the run stops, while A8 is never read, so it shows
  // the row to restart from.
  EXPECT_EQ(host_.Status(), u"8");
  EXPECT_THAT(host_.messages, ElementsAre(u"キャンセルしました"));
  EXPECT_EQ(std::count(rows_.calls.begin(), rows_.calls.end(), "A8"), 0);
  EXPECT_FALSE(form_.keepRunning);
}

TEST_F(BulkEditRunTest, KeyKindIsFixedWhenTheRowLoopBegins) {
  host_.options.finalRowText = u"3";
  AddRow(2, 80000002, u"B", CellValue::Number(1));
  AddRow(3, 80000003, u"C", CellValue::Number(1));
  // The event waits in the queue before the run begins and is handled after the run has taken the
  // key kind. Even row 3, well after the change, is still searched by exhibit ID.
  host_.pendingEvents.emplace_back([&] { host_.options.keyKind = SearchKeyKind::Sku; });
  Run();
  EXPECT_THAT(NavigationsAndSubmits(),
              ::testing::Contains("Submit exhibit_id with exhibit_id=80000003"));
}

TEST_F(BulkEditRunTest, FailureMidRowIsReportedWithRowAndStepAndNothingIsUndone) {
  host_.options.finalRowText = u"4";
  AddRow(2, 90000002, u"B", CellValue::Number(3), CellValue::Number(900));
  AddRow(3, 90000003, u"C", CellValue::Number(3), CellValue::Number(900));
  AddRow(4, 90000004, u"D", CellValue::Number(3), CellValue::Number(900));
  page_.beforeCall = [&](const std::string& call) {
    // All three rows send the same price and stock, so the URL has to single out row 3. The hook
    // throws before the submission is carried out.
    if (call == "Submit stock with price=900 stock=3" &&
        page_.url().find(u"90000003") != std::u16string::npos) {
      throw OperationFailure(FailureKind::kElementMissing,
                             u"名前「stock」の要素がページにありません");
    }
  };
  Run();
  EXPECT_THAT(Message(), HasSubstr("3行目の価格・在庫の送信で失敗"));
  EXPECT_THAT(Message(), HasSubstr("stock"));
  // Row 2 keeps its update and row 4 is never reached: a failure ends the run but takes nothing
  // back.
  EXPECT_EQ(market_.listings[u"90000002"].updates, 1);
  EXPECT_EQ(market_.listings[u"90000004"].updates, 0);
  // The label stays on the failed row, the one the message names.
  EXPECT_EQ(host_.Status(), u"3");
}

TEST_F(BulkEditRunTest, CellFailuresNameTheCell) {
  const struct {
    CellValue stock;
    CellValue sku;
    const char* reported;
  } cases[] = {
      {CellValue::Empty(), CellValue::Text(u"B"), "セルC2（在庫）"},
      {CellValue::Text(u"abc"), CellValue::Text(u"B"), "「abc」"},
      {CellValue::Number(1), CellValue::Other(u"TRUE"), "セルB2（SKU）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reported);
    // The cells go in by column: A, then B for the SKU, C for the stock and D for the price. The
    // SKU is read together with A and D, the stock in a read of its own, so the cases fail at
    // different reads.
    rows_.SetRow(2, {CellValue::Number(1), c.sku, c.stock, CellValue::Number(1)});
    host_.messages.clear();
    Run();
    EXPECT_THAT(Message(), HasSubstr(c.reported));
    EXPECT_THAT(Message(), HasSubstr("2行目"));
  }
}

TEST_F(BulkEditRunTest, AWorkbookThatCouldNotBeBoundFailsAtTheFirstRead) {
  platform_.bindsWorksheet = false;
  Run();
  // A failed binding does not end the run by itself: the login is still asked for, and the failure
  // surfaces when row 2 is read. The first three calls do not matter here, hence the wildcards.
  EXPECT_THAT(platform_.calls, ElementsAre(::testing::_, ::testing::_, ::testing::_, "login"));
  EXPECT_THAT(Message(), HasSubstr("ワークシート"));
  EXPECT_THAT(Message(), HasSubstr("2行目"));
}

TEST_F(BulkEditRunTest, ColumnANumberIsSearchedAsItsPlainText) {
  host_.options.finalRowText = u"2";
  // The cell holds the double 123, which must reach the search form as "123", without decimals or
  // an exponent.
  AddRow(2, 123, u"B", CellValue::Number(1));
  Run();
  EXPECT_THAT(NavigationsAndSubmits(),
              ::testing::Contains("Submit exhibit_id with exhibit_id=123"));
}

TEST_F(BulkEditRunTest, NonNumericColumnATextIsHandledAsAListing) {
  host_.options.finalRowText = u"2";
  // Only an empty or zero value ends the data. "ABC-1" is no number at all, yet it is searched
  // like any other ID.
  rows_.SetRow(2, {CellValue::Text(u"ABC-1"), CellValue::Text(u"B"), CellValue::Number(1),
                   CellValue::Number(1)});
  Run();
  EXPECT_THAT(NavigationsAndSubmits(),
              ::testing::Contains("Submit exhibit_id with exhibit_id=ABC-1"));
}

// What the run puts on record, one row at a time, as the journal writes it.
std::string Recorded(const RowRecord& row) {
  // Indexed by the enum's value, so the texts must stay in the order in which RowOutcome declares
  // its values. The decisions table below depends on its enum in the same way.
  static const char* const outcomes[] = {"updated",        "no information", "zero cancelled",
                                         "zero not found", "zero left",      "failed"};
  std::string text = std::to_string(row.row) + " " + ToUtf8(row.exhibitId) + " " + ToUtf8(row.sku) +
                     (row.discontinuedCancel == Submission::kAnswered ? " discontinued" : "") +
                     " " + outcomes[static_cast<int>(row.outcome)];
  // The optional parts are written only when present, so a comparison with the full text also
  // proves that nothing else was sent or found.
  if (row.priceSent) text += " price=" + ToUtf8(*row.priceSent);
  if (row.stockSent) text += " stock=" + ToUtf8(*row.stockSent);
  if (row.lowestPrice) text += " lowest=" + std::to_string(*row.lowestPrice);
  static const char* const decisions[] = {"undercut", "matched", "outside", "no lowest",
                                          "no threshold"};
  if (row.decision) text += std::string(" ") + decisions[static_cast<int>(*row.decision)];
  return text;
}

TEST_F(BulkEditRunTest, EveryHandledRowIsRecordedWithWhatWasDoneAndSent) {
  host_.options.finalRowText = u"9";
  host_.options.undercutThresholdText = u"50";
  host_.options.undercutAmountText = u"1";
  host_.options.cancelZeroStock = true;
  // 120 lies 20 above the lowest price of 100, inside the threshold of 50, so 99 is sent.
  AddRow(2, 10000002, u"B", CellValue::Number(2), CellValue::Number(120));  // undercut of 100
  AddRow(3, 10000003, u"C", CellValue::Number(2), CellValue::Number(900))   // no lowest price
      .lowestPriceMarkup = u"最低価格：―円";
  AddRow(4, 10000004, u"D", CellValue::Number(3)).discontinued = true;  // then no information
  AddRow(5, 10000005, u"E", CellValue::Number(0));
  // This row has no listing on the site, so its zero stock ends as "zero not found", unlike row 5,
  // where there is one to cancel.
  rows_.SetRow(6, {CellValue::Number(10000006), CellValue::Text(u"F"), CellValue::Number(0)});
  AddRow(7, 10000007, u"G", CellValue::Number(0));
  // 800 is far beyond the threshold, so it is sent unchanged as "outside". The stock 2.5 does not
  // appear in the record because keepStock is on by then.
  AddRow(8, 10000008, u"H", CellValue::Text(u"2.5"), CellValue::Number(800));
  // Unticking Check1 during row 6 leaves row 7's listing alone; ticking Check2 keeps row 8's
  // stock.
  page_.beforeCall = [&](const std::string& call) {
    // Row 6 still takes the zero-stock path after this event; row 7 is the first to feel it.
    if (call == "Submit exhibit_id with exhibit_id=10000006") {
      host_.pendingEvents.emplace_back([&] {
        host_.options.cancelZeroStock = false;
        host_.options.keepStock = true;
      });
    }
  };
  Run();

  ASSERT_THAT(recorder_.workbookPaths, ElementsAre(u"/home/seller/出品.xlsx"));
  // The options are recorded once for the run, when its rows begin, not once for each row.
  ASSERT_EQ(recorder_.rowsBegun.size(), 1u);
  EXPECT_EQ(recorder_.rowsBegun[0].finalRowText, u"9");
  std::vector<std::string> rows;
  for (const RowRecord& row : recorder_.rows) rows.push_back(Recorded(row));
  EXPECT_THAT(rows,
              ElementsAre("2 10000002 B updated price=99 stock=2 lowest=100 undercut",
                          "3 10000003 C updated price=900 stock=2 no lowest",
                          "4 10000004 D discontinued no information", "5 10000005 E zero cancelled",
                          "6 10000006 F zero not found", "7 10000007 G zero left",
                          "8 10000008 H updated price=800 lowest=100 outside"));
  ASSERT_EQ(recorder_.ends.size(), 1u);
  // Row 9 lies within the range but was never filled, so its empty column A ends the run as the
  // end of the data, not as the final row.
  EXPECT_EQ(recorder_.ends[0].ending, RunEnding::kEndOfData);
  EXPECT_EQ(recorder_.ends[0].row, 9);
}

TEST_F(BulkEditRunTest, TheEndIsRecordedWithTheRowItCameAt) {
  // Looks at the newest entry, since recorder_ is kept through all four runs; the count at the end
  // shows that each left exactly one.
  const auto lastEnd = [&] { return recorder_.ends.back(); };

  host_.options.workbookPath = u"C:\\";
  Run();
  EXPECT_EQ(lastEnd().ending, RunEnding::kNoWorkbookChosen);
  EXPECT_THAT(recorder_.workbookPaths, ElementsAre(u"C:\\"));

  host_.options.workbookPath = u"/w.xlsx";
  platform_.loginAnswer = false;
  Run();
  EXPECT_EQ(lastEnd().ending, RunEnding::kLoginCancelled);
  EXPECT_EQ(lastEnd().row, 2);  // the start row: nothing was handled
  // The options go on record only once the rows begin, and a cancelled login comes before that.
  EXPECT_THAT(recorder_.rowsBegun, IsEmpty());

  platform_.loginAnswer = true;
  host_.options.finalRowText = u"2";
  AddRow(2, 10000002, u"B", CellValue::Number(1));
  Run();
  EXPECT_EQ(lastEnd().ending, RunEnding::kFinalRow);
  // At the final row the end carries the last row handled, 2, and not the one after it.
  EXPECT_EQ(lastEnd().row, 2);

  host_.options.finalRowText = u"3";
  AddRow(3, 10000003, u"C", CellValue::Number(1));
  // Queued before the run starts, so the stop is noticed before row 2 is handled. The end
  // therefore names row 2 and not row 3.
  host_.pendingEvents.emplace_back([&] { form_.keepRunning = false; });
  Run();
  EXPECT_EQ(lastEnd().ending, RunEnding::kStopped);
  EXPECT_EQ(lastEnd().row, 2);
  EXPECT_EQ(recorder_.ends.size(), 4u);
}

TEST_F(BulkEditRunTest, TheFailedRowIsRecordedWithTheReportTheUserSaw) {
  host_.options.finalRowText = u"3";
  AddRow(2, 90000002, u"B", CellValue::Number(3));
  // "abc" is no stock number, so the row fails after its ID and SKU were read; the record can
  // still carry both.
  rows_.SetRow(3, {CellValue::Number(90000003), CellValue::Text(u"C"), CellValue::Text(u"abc")});
  // Row 3 was set without AddRow, so its listing is made by hand for the search to find.
  market_.listings[u"90000003"].sku = u"C";
  Run();
  ASSERT_EQ(recorder_.rows.size(), 2u);
  const RowRecord& failed = recorder_.rows[1];
  EXPECT_EQ(Recorded(failed), "3 90000003 C failed");
  // The journal has to hold the very text shown to the user, both in the row's record and in the
  // end's.
  EXPECT_EQ(failed.failureReport, host_.messages.back());
  ASSERT_EQ(recorder_.ends.size(), 1u);
  EXPECT_EQ(recorder_.ends[0].ending, RunEnding::kFailed);
  EXPECT_EQ(recorder_.ends[0].row, 3);
  EXPECT_EQ(recorder_.ends[0].failureReport, host_.messages.back());

  // A failure before any row: nothing but the end, with the report.
  recorder_ = FakeRunRecorder();
  platform_.bindsWorksheet = false;
  Run();
  ASSERT_EQ(recorder_.rows.size(), 1u);  // row 2's end test failed
  // The read of A2 itself failed, so ID and SKU are empty and only the blanks around them remain.
  EXPECT_EQ(Recorded(recorder_.rows[0]), "2   failed");
  EXPECT_EQ(recorder_.ends[0].ending, RunEnding::kFailed);
}

// A run whose record is lost is not what the seller asked for: it stops before the next row,
// which the label and the message name, whether the journal failed at its start or later.
TEST_F(BulkEditRunTest, ARecordThatCannotBeWrittenStopsTheRunBeforeTheNextRow) {
  host_.options.finalRowText = u"4";
  AddRow(2, 10000002, u"B", CellValue::Number(1));
  AddRow(3, 10000003, u"C", CellValue::Number(1));
  AddRow(4, 10000004, u"D", CellValue::Number(1));
  const std::u16string full = u"実行記録を書けませんでした：ディスクがいっぱいです";
  struct Case {
    const char* what;
    bool atStart;
    std::u16string restartRow;
    int rowsHandled;
  };
  // If the journal fails at the start, no row is handled and 2 is the row to restart from. If it
  // fails after row 2, that row counts as handled and the restart is at 3.
  for (const Case& c : {Case{"at the start", true, u"2", 0}, Case{"after row 2", false, u"3", 1}}) {
    SCOPED_TRACE(c.what);
    // A fresh recorder also drops the writeFailure and the hook left by the case before.
    recorder_ = FakeRunRecorder();
    host_.statuses.clear();
    host_.messages.clear();
    if (c.atStart) recorder_.writeFailure = full;
    // The hook sets the failure once row 2's record has ended, so that record is kept and the
    // failure is met before row 3.
    if (!c.atStart) recorder_.afterRowEnded = [&] { recorder_.writeFailure = full; };
    Run();
    EXPECT_EQ(host_.statuses.back(), c.restartRow);
    EXPECT_EQ(recorder_.rows.size(), size_t(c.rowsHandled));
    EXPECT_THAT(Message(), HasSubstr(ToUtf8(full)));
    EXPECT_THAT(Message(), HasSubstr(ToUtf8(c.restartRow) + "行目の前で処理を中止しました"));
    EXPECT_EQ(recorder_.ends.back().row, std::stoi(ToUtf8(c.restartRow)));
    // The lost record and the stop are told in one message, not in two.
    EXPECT_EQ(host_.messages.size(), 1u);
  }
  // Checked after both runs: neither got as far as row 4.
  EXPECT_EQ(market_.listings[u"10000004"].updates, 0);
}

// A form that went out is on record the moment it is sent; a failure after it says what went
// out, and an update whose answer was not seen is not reported as refused.
TEST_F(BulkEditRunTest, WhatWentOutIsRecordedAsSentAndNamedWhenTheRowThenFails) {
  host_.options.finalRowText = u"2";
  host_.options.cancelZeroStock = true;
  const auto gone = [] {
    throw OperationFailure(FailureKind::kApplicationGone, u"ブラウザーが終了しました");
  };
  struct Case {
    const char* what;
    bool discontinued;
    double stock;
    std::string failAt;  // a page call, or "mark 2"
    SentForm form;
    // A pointer to member, so that each case names the field of RowRecord that its form must fill.
    Submission RowRecord::*sentField;
    Submission expected;
    std::string reported;
  };
  // In the first two cases the browser goes after the form was sent but before its answer, which
  // leaves it kUnanswered. In the third the cancellation was answered and only the marking of the
  // row fails, so it stays kAnswered although the row as a whole failed.
  const Case cases[] = {
      {"discontinued cancel unanswered", true, 1, "Wait after Submit imageField",
       SentForm::kDiscontinuedCancel, &RowRecord::discontinuedCancel, Submission::kUnanswered,
       "取扱い中止の出品の取消（送信済み・結果未確認）"},
      {"update unanswered", false, 3, "Wait after Submit stock", SentForm::kUpdate,
       &RowRecord::update, Submission::kUnanswered, "価格・在庫の更新（送信済み・結果未確認）"},
      {"zero stock cancelled, paint failed", false, 0, "mark 2", SentForm::kZeroStockCancel,
       &RowRecord::zeroStockCancel, Submission::kAnswered, "在庫0の出品の取消（取消済み）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder_ = FakeRunRecorder();
    host_.messages.clear();
    // AddRow sets only the SKU of a listing, so one that the previous case cancelled would keep
    // that state under the same ID.
    market_.listings.clear();
    AddRow(2, 40000002, u"B", CellValue::Number(c.stock)).discontinued = c.discontinued;
    bool submitted = false;
    page_.beforeCall = [&](const std::string& call) {
      // The search is a submission too, but its wait must pass; only a form that changes a listing
      // arms the failure.
      if (call.rfind("Submit", 0) == 0 && call.rfind("Submit exhibit_id", 0) != 0) submitted = true;
      // The call must be exactly "Wait", and failAt is tested only by its first word. In the third
      // case it begins with "mark", so the page never fails there.
      if (submitted && call == "Wait" && c.failAt.rfind("Wait", 0) == 0) gone();
    };
    rows_.beforeCall = [&](const std::string& call) {
      if (call == c.failAt) gone();
    };
    Run();
    ASSERT_EQ(recorder_.sent.size(), 1u);
    EXPECT_EQ(recorder_.sent[0].second, c.form);
    ASSERT_EQ(recorder_.rows.size(), 1u);
    EXPECT_EQ(recorder_.rows[0].*c.sentField, c.expected);
    EXPECT_EQ(recorder_.rows[0].outcome, RowOutcome::kFailed);
    EXPECT_THAT(Message(), HasSubstr(c.reported));
    EXPECT_THAT(Message(), Not(HasSubstr("価格・在庫の送信で失敗")));
    // An update's price and stock are on record as it goes out.
    if (c.form == SentForm::kUpdate) {
      EXPECT_EQ(recorder_.sent[0].first.stockSent, u"3");
    }
  }
  // The hooks refer to submitted and c, which ended with the loop, so they must not outlive it.
  rows_.beforeCall = nullptr;
  page_.beforeCall = nullptr;
}

// A run stopped after a discontinued listing's cancellation restarts at that row: the cancel
// page then has nothing to cancel, and the row goes on.
TEST_F(BulkEditRunTest, ARestartedRowWhoseDiscontinuedListingWasCancelledGoesOn) {
  host_.options.finalRowText = u"2";
  auto& listing = AddRow(2, 50000002, u"B", CellValue::Number(1));
  listing.discontinued = true;
  listing.cancelled = true;
  Run();
  EXPECT_THAT(host_.messages, IsEmpty());
  ASSERT_EQ(recorder_.rows.size(), 1u);
  EXPECT_EQ(recorder_.rows[0].discontinuedCancel, Submission::kNotNeeded);
  // The update page of a cancelled listing shows no information, and that counts as an ordinary
  // outcome, not as a failure.
  EXPECT_EQ(recorder_.rows[0].outcome, RowOutcome::kNoInformation);
  EXPECT_THAT(page_.calls, Not(::testing::Contains("Submit imageField")));
}

// Where the run stops, the label keeps the row to restart from, and the message names it.
TEST_F(BulkEditRunTest, AFailureBeforeTheFirstRowNamesTheStartRow) {
  host_.options.startRowText = u"7";
  platform_.acquireFailure =
      OperationFailure(FailureKind::kApplicationUnavailable, u"ブラウザーを起動できません");
  Run();
  EXPECT_THAT(host_.statuses, ElementsAre(u"7"));
  EXPECT_THAT(Message(), HasSubstr("7行目の前で処理を中止しました"));
  EXPECT_EQ(recorder_.ends.back().row, 7);

  platform_.acquireFailure.reset();
  platform_.loginAnswer = false;
  // Without this the 7 of the first run would still be in the list, and the check for exactly one
  // status would fail.
  host_.statuses.clear();
  Run();
  EXPECT_THAT(host_.statuses, ElementsAre(u"7"));
}

// An office that ended takes the unsaved red rows with it: the report says which rows.
TEST_F(BulkEditRunTest, AnEndedOfficeIsReportedWithTheRedRowsItTookAlong) {
  host_.options.finalRowText = u"5";
  host_.options.cancelZeroStock = true;
  // Rows 2 and 4 have no stock and are marked red; rows 3 and 5 are updates and stay unmarked.
  AddRow(2, 60000002, u"B", CellValue::Number(0));
  AddRow(3, 60000003, u"C", CellValue::Number(1));
  AddRow(4, 60000004, u"D", CellValue::Number(0));
  AddRow(5, 60000005, u"E", CellValue::Number(1));
  rows_.beforeCall = [](const std::string& call) {
    // A5 is the first read after row 4, so both red rows exist when the office ends.
    if (call == "A5")
      throw OperationFailure(FailureKind::kApplicationGone, u"表計算ソフトが終了しました");
  };
  Run();
  EXPECT_THAT(rows_.markedRows, ElementsAre(2, 4));
  // The rows are given as a span from the first red one to the last, which is why row 3 falls
  // inside it.
  EXPECT_THAT(Message(), HasSubstr("赤くした行（2〜4行目）"));
  EXPECT_THAT(ToUtf8(recorder_.ends.back().failureReport), HasSubstr("赤くした行（2〜4行目）"));
}

}  // namespace
}  // namespace kobalist
