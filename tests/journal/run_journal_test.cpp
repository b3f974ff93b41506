/*
 * Feeds RunJournal the events of a run and compares the CSV text it leaves in an in-memory folder.
 * The calls go RunStarted, RowsBegin, FormSent and RowEnded for the rows, then RunEnded; a run
 * that ends early can skip the middle ones. The clock moves only when a test sets it, so time
 * stamps and file names can be compared exactly. Write failures are not thrown at the caller but
 * kept until TakeWriteFailure collects them.
 */
#include "journal/run_journal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/journal/fake_journal_folder.h"

namespace kobalist {
namespace {

using ::testing::ElementsAre;
using testing::FakeJournalClock;
using testing::FakeJournalFolder;
using ::testing::IsEmpty;

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Splits at CR LF only: "a\r\nb\r\n" gives a and b, while a bare \n inside a quoted cell stays
// within its line. The text is taken by value because the loop eats it from the front; anything
// left over is an unfinished line.
std::vector<std::string> Lines(std::string file) {
  std::vector<std::string> lines;
  for (size_t end; (end = file.find("\r\n")) != std::string::npos; file.erase(0, end + 2)) {
    lines.push_back(file.substr(0, end));
  }
  EXPECT_THAT(file, IsEmpty()) << "a line without CR LF at the end";
  return lines;
}

RunOptions Options() {
  RunOptions options;
  options.workbookPath = u"/home/seller/出品.xlsx";
  options.startRowText = u"2";
  options.finalRowText = u"30";
  options.keyKind = SearchKeyKind::ExhibitId;
  options.undercutThresholdText = u"50";
  options.undercutAmountText = u"1";
  options.cancelZeroStock = true;
  return options;
}

// Fields not set here keep their defaults and come out as empty cells, so a test sets just what it
// wants to see.
RowRecord Row(int32_t row, RowOutcome outcome, std::u16string id = u"20000001",
              std::u16string sku = u"S-01") {
  RowRecord record;
  record.row = row;
  record.exhibitId = std::move(id);
  record.sku = std::move(sku);
  record.outcome = outcome;
  return record;
}

RunEnd End(RunEnding ending, std::optional<int32_t> row, std::u16string report = u"") {
  RunEnd end;
  end.ending = ending;
  end.row = row;
  end.failureReport = std::move(report);
  return end;
}

class RunJournalTest : public ::testing::Test {
 protected:
  // folder_ and clock_ must stay above journal_: members are built in this order, and journal_ is
  // given both.
  FakeJournalFolder folder_;
  FakeJournalClock clock_;
  RunJournal journal_{folder_, clock_, u"1.2.3"};
};

TEST_F(RunJournalTest, ARunIsOneTableWithHeaderStartSettingsRowsAndEnd) {
  journal_.RunStarted(u"/home/seller/出品.xlsx");
  // The file name keeps the second of the start, 154001, while later lines carry the time they are
  // written.
  clock_.now.second = 2;
  journal_.RowsBegin(Options());

  RowRecord undercut = Row(2, RowOutcome::kUpdated);
  undercut.priceSent = u"979";
  undercut.stockSent = u"5";
  undercut.lowestPrice = 980;
  undercut.decision = UndercutDecision::kUndercut;
  clock_.now.second = 3;
  journal_.RowEnded(undercut);
  // Each row is in the file as soon as it has ended.
  EXPECT_EQ(Lines(folder_.files.at("20261222-154001.csv")).back(),
            "2026-12-22 15:40:03,2,20000001,S-01,,更新,979,5,980,値下げ,");

  RowRecord discontinued = Row(3, RowOutcome::kNoInformation, u"20000004", u"S-04");
  // An answered cancel puts 取消 in the fifth cell, apart from the outcome in the sixth, since one
  // row can have both.
  discontinued.discontinuedCancel = Submission::kAnswered;
  journal_.RowEnded(discontinued);
  journal_.RowEnded(Row(4, RowOutcome::kZeroStockCancelled, u"20000003", u"S-03"));
  journal_.RowEnded(Row(5, RowOutcome::kZeroStockNotFound, u"20000005", u"S-05"));
  journal_.RowEnded(Row(6, RowOutcome::kZeroStockLeft, u"20000012", u"S,12"));
  // Quotes inside a cell are doubled and the cell is quoted, as it is for the comma in S,12 above.
  // With no stockSent the stock cell stays empty beside the price 4500.
  RowRecord keptStock = Row(7, RowOutcome::kUpdated, u"20000011", u"say \"hi\"");
  keptStock.priceSent = u"4500";
  journal_.RowEnded(keptStock);
  RowRecord failed = Row(8, RowOutcome::kFailed, u"20000014", u"");
  // The bare \n forces quoting too and is kept as it is, so Lines still sees one record.
  failed.failureReport = u"8行目の価格・在庫の送信で失敗したため、処理を中止しました。\n原因：x";
  journal_.RowEnded(failed);
  clock_.now.minute = 41;
  journal_.RunEnded(End(RunEnding::kFailed, 8, failed.failureReport));

  ASSERT_THAT(folder_.files, ::testing::SizeIs(1));
  const std::string file = folder_.files.at("20261222-154001.csv");
  ASSERT_EQ(file.rfind(kByteOrderMark, 0), 0u) << "no byte-order mark";
  // Each record has eleven cells, with empty ones where a line has nothing to say: 開始 sits in the
  // sixth and its details in the eleventh.
  EXPECT_THAT(
      Lines(file.substr(3)),
      ElementsAre(
          "時刻,行,出品ID,SKU,取扱い中止,処理,価格,在庫,最低価格,判定,内容",
          "2026-12-22 15:40:01,,,,,開始,,,,,Kobalist 1.2.3、ワークブック：/home/seller/出品.xlsx",
          "2026-12-22 15:40:02,,,,,設定,,,,,開始行：2、最終行：30、対象コード：出品ID、"
          "クグリ値差額：50、クグリ値：1、在庫０商品を出品取消：する、在庫数を変更しない：しない",
          "2026-12-22 15:40:03,2,20000001,S-01,,更新,979,5,980,値下げ,",
          "2026-12-22 15:40:03,3,20000004,S-04,取消,情報なし（送信せず）,,,,,",
          "2026-12-22 15:40:03,4,20000003,S-03,,在庫0で出品取消・行を赤く,,,,,",
          "2026-12-22 15:40:03,5,20000005,S-05,,在庫0・取消対象なし・行を赤く,,,,,",
          "2026-12-22 15:40:03,6,20000012,\"S,12\",,在庫0・処理なし,,,,,",
          "2026-12-22 15:40:03,7,20000011,\"say \"\"hi\"\"\",,更新,4500,,,,",
          "2026-12-22 15:40:03,8,20000014,,,失敗,,,,,\"8行目の価格・在庫の送信で失敗したため、"
          "処理を中止しました。\n原因：x\"",
          "2026-12-22 15:41:03,8,,,,終了,,,,,\"失敗：8行目の価格・在庫の送信で失敗したため、"
          "処理を中止しました。\n原因：x\""));
  EXPECT_EQ(journal_.TakeWriteFailure(), u"");
}

// A form is on record the moment it goes out, before its answer; the row's own line then says
// what came of it, and a discontinued listing cancelled before says so.
TEST_F(RunJournalTest, AFormIsOnRecordAsItGoesOutAndTheRowSaysWhatCameOfIt) {
  journal_.RunStarted(u"/w.xlsx");
  // The outcome is kFailed while the form is out, yet the sixth cell reads 送信済み・結果未確認, because no
  // answer has come.
  RowRecord row = Row(2, RowOutcome::kFailed);
  row.discontinuedCancel = Submission::kUnanswered;
  journal_.FormSent(row, SentForm::kDiscontinuedCancel);
  EXPECT_EQ(Lines(folder_.files.at("20261222-154001.csv")).back(),
            "2026-12-22 15:40:01,2,20000001,S-01,送信済み・結果未確認,送信済み・結果未確認,,,,,"
            "取扱い中止の出品の取消を送信");
  // The same record goes on to the second form: the cancel now reads 取消, and the sixth cell speaks
  // of the update.
  row.discontinuedCancel = Submission::kAnswered;
  row.priceSent = u"979";
  row.stockSent = u"5";
  row.update = Submission::kUnanswered;
  journal_.FormSent(row, SentForm::kUpdate);
  EXPECT_EQ(Lines(folder_.files.at("20261222-154001.csv")).back(),
            "2026-12-22 15:40:01,2,20000001,S-01,取消,送信済み・結果未確認,979,5,,,"
            "価格・在庫の更新を送信");
  RowRecord before = Row(3, RowOutcome::kNoInformation);
  before.discontinuedCancel = Submission::kNotNeeded;
  journal_.RowEnded(before);
  EXPECT_EQ(Lines(folder_.files.at("20261222-154001.csv")).back(),
            "2026-12-22 15:40:01,3,20000001,S-01,取消済み,情報なし（送信せず）,,,,,");
}

TEST_F(RunJournalTest, EveryRunHasAFileOfItsOwnAndItsEndSaysHowItEnded) {
  const struct {
    RunEnding ending;
    std::optional<int32_t> row;
    const char* line;
  } runs[] = {
      {RunEnding::kNoWorkbookChosen, std::nullopt, ",,,,,終了,,,,,ワークブック未指定"},
      {RunEnding::kLoginCancelled, std::nullopt, ",,,,,終了,,,,,ログインでキャンセル"},
      {RunEnding::kEndOfData, 10, ",10,,,,終了,,,,,データの終わり"},
      {RunEnding::kFinalRow, 21, ",21,,,,終了,,,,,最終行まで処理"},
      {RunEnding::kStopped, 5, ",5,,,,終了,,,,,停止"},
  };
  // The clock stands still, so all five starts want the same name and the later ones get -2 to -5.
  // RowsBegin is left out, as in a run that ends before its rows.
  for (const auto& run : runs) {
    journal_.RunStarted(u"C:\\");
    journal_.RunEnded(End(run.ending, run.row));
  }
  // All started in the same second.
  ASSERT_THAT(folder_.files, ::testing::SizeIs(5));
  int n = 1;
  for (const auto& run : runs) {
    const std::string name =
        n == 1 ? "20261222-154001.csv" : "20261222-154001-" + std::to_string(n) + ".csv";
    ++n;
    ASSERT_TRUE(folder_.files.count(name)) << name;
    EXPECT_EQ(Lines(folder_.files.at(name)).back(), std::string("2026-12-22 15:40:01") + run.line);
  }
}

TEST_F(RunJournalTest, AWriteFailureEndsThatRunsJournalAndIsToldOnce) {
  // The file cannot be made: nothing is written, the run hears nothing until it asks.
  folder_.createFailure = u"フォルダー「/home/seller/.local/state/kobalist/runs」を作れません";
  journal_.RunStarted(u"/w.xlsx");
  journal_.RowsBegin(Options());
  journal_.RowEnded(Row(2, RowOutcome::kUpdated));
  journal_.RunEnded(End(RunEnding::kFinalRow, 2));
  // The message is a fixed lead followed by the folder's own text. Taking it also clears it.
  EXPECT_EQ(journal_.TakeWriteFailure(),
            u"実行記録を書けませんでした：フォルダー「/home/seller/.local/state/kobalist/runs」"
            u"を作れません");
  EXPECT_EQ(journal_.TakeWriteFailure(), u"");
  EXPECT_EQ(folder_.appends, 0);

  // A write fails after the start line: nothing more is tried for the run.
  folder_.createFailure.reset();
  // Two appends succeed and the third, for the settings, throws. The fake counts an append before
  // failing it, so a count of 3 means the row and the end were not tried.
  folder_.appendsLeft = 2;
  journal_.RunStarted(u"/w.xlsx");
  journal_.RowsBegin(Options());
  journal_.RowEnded(Row(2, RowOutcome::kUpdated));
  journal_.RunEnded(End(RunEnding::kFinalRow, 2));
  EXPECT_EQ(folder_.appends, 3);
  EXPECT_EQ(journal_.TakeWriteFailure(), u"実行記録を書けませんでした：ディスクがいっぱいです");
  // What was written before the failure stays: the header and the start line, after the three
  // bytes of the byte-order mark.
  EXPECT_EQ(Lines(folder_.files.at("20261222-154001.csv").substr(3)).size(), 2u);

  // The next run starts afresh.
  folder_.appendsLeft = -1;
  // The failed run's file still holds the plain name, so this start in the same second gets -2.
  journal_.RunStarted(u"/w.xlsx");
  journal_.RunEnded(End(RunEnding::kLoginCancelled, std::nullopt));
  EXPECT_EQ(journal_.TakeWriteFailure(), u"");
  EXPECT_EQ(Lines(folder_.files.at("20261222-154001-2.csv").substr(3)).size(), 3u);
}

}  // namespace
}  // namespace kobalist
