// The whole tool as a seller uses it: the real window over the program's own composition
// (real Chromium and real LibreOffice, both headless), against the marketplace simulator,
// with a scripted user at the controls and the prompts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <algorithm>
#include <fstream>
#include <set>

#include "automation/calc/calc_factory.h"
#include "base/program_version.h"
#include "base/text_encoding.h"
#include "settings/settings_file.h"
#include "tests/support/calc/calc_document_probe.h"
#include "tests/support/desktop/browser_process.h"
#include "tests/support/desktop/desktop_session.h"
#include "tests/support/desktop/form_input.h"
#include "tests/support/desktop/workbook_file.h"
#include "tests/support/marketplace_sim_process.h"
#include "tests/support/temp_dir.h"

namespace kobalist::testing {
namespace {

using demo::RunInputs;
using nlohmann::json;

json Listing(const std::string& id, const std::string& sku, const std::string& price,
             const std::string& stock, json lowestPrice, bool discontinued = false,
             const std::string& omitField = "") {
  return {{"exhibitId", id},
          {"sku", sku},
          {"price", price},
          {"stock", stock},
          {"lowestPrice", lowestPrice},
          {"discontinued", discontinued},
          {"omitField", omitField}};
}

// Rows of plain updates: row r holds listing 3000000r with stock r and price 1000 + r.
json PlainRows(int count) {
  json rows = json::array({json::array({"出品ID", "SKU", "在庫", "価格"})});
  for (int i = 1; i <= count; ++i) {
    rows.push_back({30000000 + i, "P-" + std::to_string(i), i, 1000 + i});
  }
  return rows;
}

// The records of a CSV file as our journal writes it: UTF-8 after a byte-order mark, CR LF
// after each record, fields with commas, quotes or line breaks in double quotes.
std::vector<std::vector<std::string>> CsvRecords(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << file << " has no byte-order mark";
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 3; i < bytes.size(); ++i) {
    const char c = bytes[i];
    std::string& field = records.back().back();
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
        field += c;
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().emplace_back();
    } else if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      records.emplace_back(1);
      ++i;
    } else {
      field += c;
    }
  }
  EXPECT_EQ(records.back(), std::vector<std::string>(1)) << file << " does not end in CR LF";
  records.pop_back();
  return records;
}

// A journal line without its time: 行|出品ID|SKU|取扱い中止|処理|価格|在庫|最低価格|内容.
std::string Untimed(const std::vector<std::string>& record) {
  std::string line;
  for (size_t i = 1; i < record.size(); ++i) line += (i > 1 ? "|" : "") + record[i];
  return line;
}

json PlainListings(int count) {
  json listings = json::array();
  for (int i = 1; i <= count; ++i) {
    listings.push_back(
        Listing(std::to_string(30000000 + i), "P-" + std::to_string(i), "500", "1", 400));
  }
  return listings;
}

class WholeToolTest : public ::testing::Test {
 protected:
  // Starts the simulator with the listings (login required), the program (its window with
  // its own browser and office), and writes the workbook rows as an .xls file in that
  // office, which the window then opens.
  void Open(const json& listings, const json& workbookRows, bool keepBrowser = false) {
    simulator_ = std::make_unique<MarketplaceSimProcess>(json{{"listings", listings}}.dump());
    workbook_ = work_.Path() / "listings.xls";
    StartProgram(keepBrowser);
    demo::WriteXlsWorkbook(Office(), workbook_, {{"rows", workbookRows}});
    ShowAndChooseWorkbook();
  }

  // A start of the program on the work folder, with the office launched; the browser of
  // an earlier start that kept it is attached, not started.
  void StartProgram(bool keepBrowser) {
    session_ = std::make_unique<demo::DesktopSession>(
        demo::DesktopSessionOptions{.sellerSiteBase = FromUtf8(simulator_->BaseUrl()),
                                    .workDir = work_.Path(),
                                    .headless = true,
                                    .keepBrowser = keepBrowser});
    session_->program().spreadsheets().Launch();
  }

  void ShowAndChooseWorkbook() {
    form().show();
    QApplication::processEvents();
    session_->user().LogInAs(demo::ScriptedUser::Login{u"seller", u"secret"});
    session_->user().ChooseFile(QString::fromStdString(workbook_.string()));
    demo::ClickControl(form(), "Commandopen");
  }

  // The window closes and the program ends; the browser stays when the session kept it.
  void EndProgram() {
    form().close();
    office_.reset();
    session_.reset();
  }

  void RunWith(const RunInputs& inputs) {
    demo::EnterRunInputs(form(), inputs);
    demo::ClickControl(form(), "Cmd_henshu");
  }

  Form1& form() { return session_->form(); }
  std::string Label1() { return demo::Label1Text(form()).toStdString(); }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const std::u16string& message : session_->user().Messages()) {
      texts.push_back(ToUtf8(message));
    }
    return texts;
  }

  CalcDocumentProbe& Office() {
    if (!office_)
      office_ = std::make_unique<CalcDocumentProbe>(
          CalcOptionsFor(session_->programOptions().spreadsheet));
    return *office_;
  }

  // The rows among first..last whose columns A to E are all filled solid pure red; fails
  // the test for a row only partly red.
  std::set<int> RedRows(int first, int last) {
    std::set<int> red;
    for (int row = first; row <= last; ++row) {
      int redCells = 0;
      for (int column = 1; column <= 5; ++column) {
        const CalcDocumentProbe::Fill fill = Office().CellFill(workbook_.u16string(), row, column);
        if (fill == CalcDocumentProbe::Fill{0xFF0000, false}) ++redCells;
      }
      EXPECT_TRUE(redCells == 0 || redCells == 5) << "row " << row << " is partly red";
      if (redCells == 5) red.insert(row);
    }
    return red;
  }

  json ListingState(const std::string& id) {
    const json state = simulator_->State();
    for (const json& listing : state.at("listings")) {
      if (listing.at("exhibitId") == id) return listing;
    }
    ADD_FAILURE() << "no listing " << id;
    return json::object();
  }

  // price, stock, state, updates, cancels of a listing as one comparable text.
  std::string Outcome(const std::string& id) {
    const json listing = ListingState(id);
    return listing.at("price").get<std::string>() + " " + listing.at("stock").get<std::string>() +
           " " + listing.at("state").get<std::string>() + " u" +
           std::to_string(listing.at("updates").get<int>()) + " c" +
           std::to_string(listing.at("cancels").get<int>());
  }

  // The journal of every run so far, each as its lines without the time, header line first;
  // in the order the runs started.
  std::vector<std::vector<std::string>> Journals() {
    std::vector<std::pair<std::string, std::vector<std::string>>> journals;
    for (const auto& entry : std::filesystem::directory_iterator(session_->JournalFolderPath())) {
      const auto records = CsvRecords(entry.path());
      std::vector<std::string> lines;
      lines.reserve(records.size());
      for (const auto& record : records) lines.push_back(Untimed(record));
      journals.emplace_back(records.size() > 1 ? records[1][0] : "", std::move(lines));
    }
    std::sort(journals.begin(), journals.end());
    std::vector<std::vector<std::string>> ordered;
    for (auto& [start, lines] : journals) {
      EXPECT_EQ(lines.front(), "行|出品ID|SKU|取扱い中止|処理|価格|在庫|最低価格|判定|内容");
      ordered.push_back(std::move(lines));
    }
    return ordered;
  }

  // The journal without the lines written as each form went out: the rows' own lines.
  static std::vector<std::string> RowLines(const std::vector<std::string>& journal) {
    std::vector<std::string> lines;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(lines),
                 [](const std::string& line) {
                   return line.find("|送信済み・結果未確認|") == std::string::npos;
                 });
    return lines;
  }

  // Walks the journals' lines of forms sent against the forms the marketplace received, in
  // order: a discontinued listing's cancellation, an update with exactly the price and stock
  // the row names (no stock: the listing's own), a zero-stock cancellation. No form is left
  // over.
  void ExpectJournalsMatchWhatTheMarketplaceReceived(
      const std::vector<std::vector<std::string>>& journals) {
    const json state = simulator_->State();
    std::vector<json> forms;
    for (const json& request : state.at("requests")) {
      const std::string path = request.at("path");
      if (request.at("method") == "POST" && (path.find("/cancel_exhibit/") != std::string::npos ||
                                             path.find("/update_exhibit/") != std::string::npos)) {
        forms.push_back(request);
      }
    }
    size_t next = 0;
    const auto take = [&](const std::string& page, const std::string& line) -> json {
      if (next == forms.size() ||
          forms[next].at("path").get<std::string>().find(page) == std::string::npos) {
        ADD_FAILURE() << "the marketplace received no " << page << " for " << line;
        return json::object();
      }
      return forms[next++];
    };
    for (const auto& lines : journals) {
      for (const std::string& line : lines) {
        std::vector<std::string> field(1);
        for (char c : line) {
          if (c == '|') {
            field.emplace_back();
          } else {
            field.back() += c;
          }
        }
        const std::string& action = field[4];
        if (field[0].empty() || action != "送信済み・結果未確認") continue;
        const std::string& form = field[9];
        if (form != "価格・在庫の更新を送信") {
          EXPECT_NE(take("/cancel_exhibit/", line).at("path").get<std::string>().find(field[1]),
                    std::string::npos)
              << line;
        } else {
          const json request = take("/update_exhibit/", line);
          const json form = request.value("form", json::object());
          EXPECT_EQ(form.value("price", "<none>"), field[5]) << line;
          // A stock kept as it was goes back as the page showed it.
          const std::string path = request.value("path", "");
          const std::string id = path.substr(path.rfind('=') + 1);
          EXPECT_EQ(form.value("stock", "<none>"),
                    field[6].empty() ? ListingState(id).at("stock").get<std::string>() : field[6])
              << line;
        }
      }
    }
    EXPECT_EQ(next, forms.size()) << "forms the journal does not account for";
  }

  std::u16string Setting(const char16_t* section, const char16_t* key) {
    return GetINIValue(key, section, session_->SettingsPath().u16string());
  }

  TempDir work_;
  std::unique_ptr<MarketplaceSimProcess> simulator_;
  std::unique_ptr<demo::DesktopSession> session_;
  std::unique_ptr<CalcDocumentProbe> office_;
  std::filesystem::path workbook_;
};

TEST_F(WholeToolTest, TwoRunsCoverEveryBranchAndTheSettingsAreWrittenAtClose) {
  const json null;
  const json listings = {
      Listing("20000001", "S-01", "1000", "1", 980),       // undercut: 1000 - 980 < 50
      Listing("20000002", "S-02", "3000", "1", 2000),      // too far above: price kept
      Listing("20000003", "S-03", "500", "4", 480),        // zero stock: cancelled, red
      Listing("20000004", "S-04", "700", "2", 650, true),  // discontinued, then no information
      Listing("20000005", "S-05", "900", "3", 850, true),  // discontinued with zero stock
      Listing("20000006", "S-06", "1230", "1", 1200),      // undercut again; stock 2.5
      Listing("20000007", "S-07", "1200", "1", 1200),      // price equal to the lowest
      Listing("20000011", "S-11", "5000", "7", 4000),      // by SKU, stock kept
      Listing("20000012", "S-12", "600", "5", 550),        // by SKU, zero stock unticked
      Listing("20000013", "S-13", "800", "2", 700, true),  // by SKU, discontinued
      Listing("20000014", "S-14", "400", "1", 390),        // by SKU, column A is stale
      Listing("20000015", "S-15", "100", "1", null),       // never reached
  };
  const json rows = {
      {"出品ID", "SKU", "在庫", "価格", "メモ"},
      {20000001, "S-01", 5, 1000},
      {20000002, "S-02", 2, 3000},
      {20000003, "S-03", 0, 500},
      {20000004, "S-04", 3, 700},
      {20000005, "S-05", 0, 900},
      {20000006, "S-06", 2.5, 1230},
      {20000007, "S-07", -1, 1200},
      {20000003, "S-03", 4, 500},  // cancelled in row 4: its update page has no information
      {nullptr, "S-15", 9, 9},     // the end of the data
      {20000015, "S-15", 9, 9},
      {"出品ID", "SKU", "在庫", "価格"},
      {20000011, "S-11", 3, 4500},
      {20000012, "S-12", 0, 600},
      {20000013, "S-13", 6, 800},
      {29999999, "S-14", 8, 380},
      {20000015, "S-15", 1, 1},  // after the final row
  };
  Open(listings, rows);

  RunWith({.startRow = "2",
           .finalRow = "30",
           .searchBy = "出品ID",
           .undercutThreshold = "50",
           .undercutAmount = "1",
           .cancelZeroStock = true,
           .keepStock = false});
  EXPECT_EQ(Label1(), "10") << "the run ends at the empty column A of row 10";
  EXPECT_EQ(session_->user().LoginPromptsSeen(), 1);
  EXPECT_TRUE(Messages().empty()) << Messages().front();

  RunWith({.startRow = "13",
           .finalRow = "16",
           .searchBy = "SKU",
           .undercutThreshold = "0",
           .undercutAmount = "0",
           .cancelZeroStock = false,
           .keepStock = true});
  EXPECT_EQ(Label1(), "16");
  EXPECT_EQ(session_->user().LoginPromptsSeen(), 2);
  EXPECT_TRUE(Messages().empty()) << Messages().front();

  EXPECT_EQ(Outcome("20000001"), "979 5 active u1 c0");
  EXPECT_EQ(Outcome("20000002"), "3000 2 active u1 c0");
  EXPECT_EQ(Outcome("20000003"), "500 4 cancelled u0 c1");
  EXPECT_EQ(Outcome("20000004"), "700 2 cancelled u0 c1");
  EXPECT_EQ(Outcome("20000005"), "900 3 cancelled u0 c1");
  EXPECT_EQ(Outcome("20000006"), "1199 2.5 active u1 c0");
  EXPECT_EQ(Outcome("20000007"), "1200 -1 active u1 c0");
  EXPECT_EQ(Outcome("20000011"), "4500 7 active u1 c0");
  EXPECT_EQ(Outcome("20000012"), "600 5 active u0 c0");
  EXPECT_EQ(Outcome("20000013"), "800 2 cancelled u0 c1");
  EXPECT_EQ(Outcome("20000014"), "380 1 active u1 c0");
  EXPECT_EQ(Outcome("20000015"), "100 1 active u0 c0");

  // After cancelling a discontinued listing the row goes on to its update page. Zero stock
  // with Check1 unticked opens no page after the search.
  const json state = simulator_->State();
  std::vector<std::string> requests;
  for (const json& request : state.at("requests")) {
    requests.push_back(request.at("method").get<std::string>() + " " +
                       request.at("path").get<std::string>());
    EXPECT_EQ(requests.back().find("exhibit_id=20000012"), std::string::npos) << requests.back();
  }
  const auto cancel = std::find(requests.begin(), requests.end(),
                                "POST /dmpa/-/cancel_exhibit/=/exhibit_id=20000004");
  ASSERT_NE(cancel, requests.end());
  EXPECT_NE(std::find(cancel, requests.end(), "GET /dmpa/-/update_exhibit/=/exhibit_id=20000004"),
            requests.end());

  // Row 6: the discontinued listing's cancel page said there was nothing to cancel, and the
  // row is painted all the same.
  EXPECT_EQ(RedRows(1, 20), (std::set<int>{4, 6}));

  // Each run's journal, line by line, and against what the marketplace received.
  const auto journals = Journals();
  ASSERT_EQ(journals.size(), 2u);
  const std::string workbook =
      "||||開始|||||Kobalist " + ToUtf8(kProgramVersion) + "、ワークブック：" + workbook_.string();
  EXPECT_THAT(
      RowLines(journals[0]),
      ::testing::ElementsAre(
          ::testing::_, workbook,
          "||||設定|||||開始行：2、最終行：30、対象コード：出品ID、クグリ値差額：50、クグリ値：1、"
          "在庫０商品を出品取消：する、在庫数を変更しない：しない",
          "2|20000001|S-01||更新|979|5|980|値下げ|",
          "3|20000002|S-02||更新|3000|2|2000|範囲外のため据え置き|",
          "4|20000003|S-03||在庫0で出品取消・行を赤く|||||",
          "5|20000004|S-04|取消|情報なし（送信せず）|||||",
          "6|20000005|S-05|取消|在庫0・取消対象なし・行を赤く|||||",
          "7|20000006|S-06||更新|1199|2.5|1200|値下げ|",
          "8|20000007|S-07||更新|1200|-1|1200|範囲外のため据え置き|",
          "9|20000003|S-03||情報なし（送信せず）|||||", "10||||終了|||||データの終わり"));
  EXPECT_THAT(
      RowLines(journals[1]),
      ::testing::ElementsAre(
          ::testing::_, workbook,
          "||||設定|||||開始行：13、最終行：16、対象コード：SKU、クグリ値差額：0、クグリ値：0、"
          "在庫０商品を出品取消：しない、在庫数を変更しない：する",
          "13|20000011|S-11||更新|4500||4000|クグリ値差額0のため据え置き|",
          "14|20000012|S-12||在庫0・処理なし|||||",
          "15|20000013|S-13|取消|情報なし（送信せず）|||||",
          "16|29999999|S-14||更新|380||390|クグリ値差額0のため据え置き|",
          "16||||終了|||||最終行まで処理"));
  ExpectJournalsMatchWhatTheMarketplaceReceived(journals);
  EXPECT_TRUE(Office().IsModified(workbook_.u16string()));

  form().close();
  EXPECT_EQ(Setting(u"Data", u"exeFILE"), workbook_.u16string());
  EXPECT_EQ(Setting(u"Data", u"Kaisi"), u"13");
  EXPECT_EQ(Setting(u"Data", u"Saishu"), u"16");
  EXPECT_EQ(Setting(u"Data", u"Combo1"), u"SKU");
  EXPECT_EQ(Setting(u"Data", u"kugurisagaku"), u"0");
  EXPECT_EQ(Setting(u"Data", u"kugurichi"), u"0");
  EXPECT_EQ(Setting(u"Data", u"Check1"), u"0");
  EXPECT_EQ(Setting(u"Data", u"Label1"), u"16");
  EXPECT_NE(Setting(u"LOCATION", u"LEFT"), u"ERROR");
}

// The browser and its marketplace window belong to the seller and outlive the program; the
// next start finds that window by its address and runs in it, starting no new window.
TEST_F(WholeToolTest, TheMarketplaceWindowOutlivesTheProgramAndTheNextStartWorksInIt) {
  Open(PlainListings(2), PlainRows(2), /*keepBrowser=*/true);
  RunWith({.startRow = "2",
           .finalRow = "2",
           .searchBy = "出品ID",
           .undercutThreshold = "0",
           .undercutAmount = "0"});
  ASSERT_TRUE(Messages().empty()) << Messages().front();
  const pid_t browserPid = demo::BrowserProcessId(session_->program().browsers());
  ASSERT_GT(browserPid, 0);
  EndProgram();

  StartProgram(/*keepBrowser=*/false);
  std::vector<std::string> addresses;
  for (const auto& window : session_->program().browsers().OpenWindows()) {
    addresses.push_back(ToUtf8(window->LocationURL()));
  }
  ASSERT_EQ(addresses.size(), 1u);
  EXPECT_TRUE(addresses.front().starts_with(simulator_->BaseUrl())) << addresses.front();
  EXPECT_EQ(demo::BrowserProcessId(session_->program().browsers()), browserPid);

  ShowAndChooseWorkbook();
  RunWith({.startRow = "3",
           .finalRow = "3",
           .searchBy = "出品ID",
           .undercutThreshold = "0",
           .undercutAmount = "0"});
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  EXPECT_EQ(Label1(), "3");
  EXPECT_EQ(Outcome("30000001"), "1001 1 active u1 c0");
  EXPECT_EQ(Outcome("30000002"), "1002 2 active u1 c0");
  EXPECT_EQ(session_->program().browsers().OpenWindows().size(), 1u)
      << "the run started a new window";
}

// Queues a click on the stop command when the status label first shows a text: the click
// then waits in the event queue, as one made while the row before was being handled.
class ClickStopAtStatus : public QObject {
 public:
  ClickStopAtStatus(Form1& form, QString status) : form_(form), status_(std::move(status)) {
    form.findChild<QLabel*>("Label1")->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!clicked_ && event->type() == QEvent::Paint &&
        static_cast<QLabel*>(watched)->text() == status_) {
      clicked_ = true;
      demo::PostClick(form_, "CommandStop");
    }
    return false;
  }

 private:
  Form1& form_;
  QString status_;
  bool clicked_ = false;
};

TEST_F(WholeToolTest, TheStopCommandEndsTheRunBetweenTwoRows) {
  Open(PlainListings(8), PlainRows(8));
  ClickStopAtStatus stop(form(), "5");

  RunWith({.startRow = "2",
           .finalRow = "9",
           .searchBy = "出品ID",
           .undercutThreshold = "0",
           .undercutAmount = "0"});

  EXPECT_EQ(Messages(), std::vector<std::string>{"キャンセルしました"});
  EXPECT_EQ(Label1(), "5");
  const auto journals = Journals();
  ASSERT_EQ(journals.size(), 1u);
  EXPECT_EQ(RowLines(journals[0]).size(), 7u);  // header, start, settings, rows 2 to 4, end
  EXPECT_EQ(journals[0].back(), "5||||終了|||||停止");
  ExpectJournalsMatchWhatTheMarketplaceReceived(journals);
  for (int i = 1; i <= 8; ++i) {
    const std::string id = std::to_string(30000000 + i);
    const bool handled = i + 1 < 5;  // listing i is on row i + 1
    EXPECT_EQ(ListingState(id).at("updates"), handled ? 1 : 0) << id;
  }
}

TEST_F(WholeToolTest, APageWithoutAnElementStopsTheRunNamingTheRowAndTheStep) {
  json listings = PlainListings(4);
  listings[2]["omitField"] = "price";  // listing 3, on row 4
  Open(listings, PlainRows(4));

  RunWith({.startRow = "2",
           .finalRow = "5",
           .searchBy = "出品ID",
           .undercutThreshold = "0",
           .undercutAmount = "0"});

  ASSERT_EQ(Messages().size(), 1u);
  const std::string message = Messages().front();
  EXPECT_NE(message.find("4行目"), std::string::npos) << message;
  EXPECT_NE(message.find("価格・在庫の送信"), std::string::npos) << message;
  EXPECT_NE(message.find("price"), std::string::npos) << message;
  EXPECT_EQ(Label1(), "4");
  const auto journals = Journals();
  ASSERT_EQ(journals.size(), 1u);
  const auto lines = RowLines(journals[0]);
  ASSERT_EQ(lines.size(), 7u);  // header, start, settings, rows 2 to 4, end
  EXPECT_EQ(lines[5], "4|30000003|P-3||失敗|||400|クグリ値差額0のため据え置き|" + message);
  EXPECT_EQ(lines[6], "4||||終了|||||失敗：" + message);
  ExpectJournalsMatchWhatTheMarketplaceReceived(journals);
  EXPECT_EQ(ListingState("30000001").at("stock"), "1");
  EXPECT_EQ(ListingState("30000001").at("price"), "1001");
  EXPECT_EQ(ListingState("30000002").at("price"), "1002");
  EXPECT_EQ(ListingState("30000003").at("updates"), 0);
  EXPECT_EQ(ListingState("30000004").at("updates"), 0);
}

}  // namespace
}  // namespace kobalist::testing
