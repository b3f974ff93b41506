/*
 * Runs the editing job by clicking the window's real buttons over a fake workbook and a scripted
 * marketplace. A run works inside the click handler, so a test that wants to disturb it hooks the
 * page driver with WhenUpdating and queues a click or a close at a known row; the run meets that
 * event when it next handles events. Afterwards the tests compare the updates per row, the cells
 * read, the messages and the saved settings. The last tests call the run's host interface directly
 * and click the maker link.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "base/text_encoding.h"
#include "settings/settings_file.h"
#include "tests/support/queued_click.h"
#include "tests/window/form1_fixture.h"

namespace kobalist::testing {
namespace {

constexpr char16_t kStopped[] = u"キャンセルしました";

// Row 7 gives 10000007, the same number OpenWindowForRows puts into the row's first cell.
std::u16string ExhibitIdOfRow(int row) { return FromUtf8(std::to_string(10000000 + row)); }

class Form1RunTest : public Form1Test {
 protected:
  // Rows first..last of the workbook, each a listing on the marketplace with stock 5.
  std::unique_ptr<Form1> OpenWindowForRows(int first, int last) {
    // The cells and the listing of a row must carry the same id and SKU, for row 3 10000003 and
    // SKU-10000003, or the run could not match them.
    for (int row = first; row <= last; ++row) {
      const std::u16string id = ExhibitIdOfRow(row);
      rows_.SetRow(row, {CellValue::Number(10000000 + row), CellValue::Text(u"SKU-" + id),
                         CellValue::Number(5), CellValue::Number(500)});
      market_.listings[id].sku = u"SKU-" + id;
    }
    auto form = OpenWindow();
    // Without a settings file these fields open with the text ERROR, so every one the run reads
    // has to be filled in before the start.
    Child<QLineEdit>(*form, "TextFile")->setText("/home/seller/book.xls");
    Child<QLineEdit>(*form, "TextKaisi")->setText(QString::number(first));
    Child<QLineEdit>(*form, "TextSaishu")->setText(QString::number(last));
    Child<QLineEdit>(*form, "Text_kugurisagaku")->setText("0");
    Child<QLineEdit>(*form, "Text_kugurichi")->setText("0");
    Child<QComboBox>(*form, "Combo1")->setEditText("出品ID");
    return form;
  }

  // Runs onEvent when the run opens the update page of the row.
  void WhenUpdating(int row, const std::function<void()>& onEvent) {
    // The page driver reports each call as text, so the row is recognised by the address of its
    // update page.
    const std::string call =
        "Navigate " + ToUtf8(ScriptedMarketplace::UpdatePage(ExhibitIdOfRow(row)));
    // Both values are captured by copy because the hook fires long after this method returns.
    // There is one hook, so a second WhenUpdating replaces the first.
    page_.beforeCall = [call, onEvent](const std::string& made) {
      if (made == call) onEvent();
    };
  }

  // The row source logs the cells it is asked for by name, such as A8; a row counts as read once
  // its column A was asked for.
  bool RowWasRead(int row) const {
    return std::find(rows_.calls.begin(), rows_.calls.end(), "A" + std::to_string(row)) !=
           rows_.calls.end();
  }
  int Updates(int row) { return market_.listings[ExhibitIdOfRow(row)].updates; }
};

// The stop arrives while row 7 is being updated, and that row is still finished. The status has
// already moved on to 8 when the message appears, yet cell A8 is never read, so the stop takes
// effect between those two steps.
TEST_F(Form1RunTest, AStopClickedDuringRowSevenEndsTheRunBeforeRowEight) {
  auto form = OpenWindowForRows(3, 10);
  auto* status = Child<QLabel>(*form, "Label1");
  WhenUpdating(7, [&] { QueueClick(Child<QPushButton>(*form, "CommandStop")); });
  QString statusAtMessage;
  // Copies the status at the moment of the message, as a later change would hide what the seller
  // saw.
  prompt_.onMessage = [&](const std::u16string&) { statusAtMessage = status->text(); };

  QTest::mouseClick(Child<QPushButton>(*form, "Cmd_henshu"), Qt::LeftButton);

  EXPECT_EQ(Updates(7), 1);
  EXPECT_EQ(statusAtMessage, "8");
  EXPECT_EQ(prompt_.messages, std::vector<std::u16string>{kStopped});
  EXPECT_FALSE(RowWasRead(8));
  EXPECT_EQ(Updates(8), 0);
}

TEST_F(Form1RunTest, ASecondStartClickDuringARunIsIgnored) {
  auto form = OpenWindowForRows(3, 6);
  auto* start = Child<QPushButton>(*form, "Cmd_henshu");
  WhenUpdating(4, [&] { QueueClick(start); });

  QTest::mouseClick(start, Qt::LeftButton);

  // One login and one update per row show that the second click neither restarted the run nor
  // queued another one behind it.
  EXPECT_EQ(std::count(runPlatform_.calls.begin(), runPlatform_.calls.end(), "login"), 1);
  for (int row = 3; row <= 6; ++row) EXPECT_EQ(Updates(row), 1) << "row " << row;
  EXPECT_EQ(Child<QLabel>(*form, "Label1")->text(), "6");
  EXPECT_TRUE(prompt_.messages.empty());
}

// A stop request made while nothing runs must not linger, or the next run would end early with the
// stop message.
TEST_F(Form1RunTest, AStopOutsideARunDoesNotStopTheNextRun) {
  auto form = OpenWindowForRows(3, 4);
  QTest::mouseClick(Child<QPushButton>(*form, "CommandStop"), Qt::LeftButton);
  QTest::mouseClick(Child<QPushButton>(*form, "Cmd_henshu"), Qt::LeftButton);
  EXPECT_EQ(Updates(4), 1);
  EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(Form1RunTest, ClosingDuringARunSavesEndsTheRunQuietlyAndEndsTheProgramAfterIt) {
  auto form = OpenWindowForRows(3, 10);
  WhenUpdating(5, [&] {
    // Queued, so that the close is handled by the run's own event processing, as a real click
    // would be, and not from inside the page driver's call.
    QMetaObject::invokeMethod(
        form.get(), [&] { form->close(); }, Qt::QueuedConnection);
  });
  bool runReturned = false;
  // The run is started from within exec, so it is nested in the program's main loop as in real
  // use. runReturned then proves that the loop did not end before the run had unwound.
  QTimer::singleShot(0, [&] {
    QTest::mouseClick(Child<QPushButton>(*form, "Cmd_henshu"), Qt::LeftButton);
    runReturned = true;
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  // If closing fails to end the program, exit code 1 after 20 seconds turns a hang into a failed
  // check.
  QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(1); });
  watchdog.start(20000);

  EXPECT_EQ(QApplication::exec(), 0);

  EXPECT_TRUE(runReturned);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Updates(5), 1);
  EXPECT_FALSE(RowWasRead(6));
  EXPECT_TRUE(prompt_.messages.empty());
  // The close came during row 5, and the saved status is 6, the row the run was about to begin but
  // did not read.
  EXPECT_EQ(GetINIValue(u"Label1", u"Data", SettingsPath()), u"6");
  EXPECT_EQ(GetINIValue(u"Saishu", u"Data", SettingsPath()), u"10");
}

TEST_F(Form1RunTest, TheRunReadsTheControlsAsTheyStandWhenItAsks) {
  auto form = OpenWindow();
  Child<QLineEdit>(*form, "TextFile")->setText("/data/一覧.xls");
  Child<QLineEdit>(*form, "TextKaisi")->setText(" 3");
  Child<QLineEdit>(*form, "TextSaishu")->setText("abc");
  Child<QLineEdit>(*form, "Text_kugurisagaku")->setText("10");
  Child<QLineEdit>(*form, "Text_kugurichi")->setText("1.5");
  auto* check1 = Child<QCheckBox>(*form, "Check1");
  auto* check2 = Child<QCheckBox>(*form, "Check2");
  auto* combo = Child<QComboBox>(*form, "Combo1");

  combo->setEditText("出品ID");
  check1->setCheckState(Qt::Checked);
  check2->setCheckState(Qt::Unchecked);
  // The texts are handed over as typed: the space before 3 stays and abc is not rejected here, so
  // checking them is left to the run.
  RunOptions options = form->Host().CurrentOptions();
  EXPECT_EQ(options.workbookPath, u"/data/一覧.xls");
  EXPECT_EQ(options.startRowText, u" 3");
  EXPECT_EQ(options.finalRowText, u"abc");
  EXPECT_EQ(options.undercutThresholdText, u"10");
  EXPECT_EQ(options.undercutAmountText, u"1.5");
  EXPECT_EQ(options.keyKind, SearchKeyKind::ExhibitId);
  EXPECT_TRUE(options.cancelZeroStock);
  EXPECT_FALSE(options.keepStock);

  // Greyed counts as unticked for the cancellation and as ticked for keeping the stock.
  combo->setEditText("出品id");
  check1->setCheckState(Qt::PartiallyChecked);
  check2->setCheckState(Qt::PartiallyChecked);
  options = form->Host().CurrentOptions();
  // The match is exact: the same caption with a small id is no longer the exhibit ID and selects
  // the SKU.
  EXPECT_EQ(options.keyKind, SearchKeyKind::Sku);
  EXPECT_FALSE(options.cancelZeroStock);
  EXPECT_TRUE(options.keepStock);
}

TEST_F(Form1RunTest, TheStatusAndMessagesOfTheRunReachTheWindowAndThePrompt) {
  auto form = OpenWindow();
  form->Host().ShowStatus(u"Excelファイルを起動中・・・");
  EXPECT_EQ(Child<QLabel>(*form, "Label1")->text(), "Excelファイルを起動中・・・");
  form->Host().ShowMessage(u"excelファイルを指定してください｡");
  EXPECT_EQ(prompt_.messages, std::vector<std::u16string>{u"excelファイルを指定してください｡"});
}

TEST_F(Form1RunTest, TheMakerLinkTurnsOrangeWhileItsPageOpensThenBlueWithAnEmptyStatus) {
  auto form = OpenWindow();
  auto* link = Child<QLabel>(*form, "Label6");
  auto* status = Child<QLabel>(*form, "Label1");
  QColor colourWhileOpening;
  QString statusWhileOpening;
  // Link colour and status are sampled inside the opening call, since both have changed again by
  // the time the click returns.
  windowPlatform_.onOpenLink = [&] {
    colourWhileOpening = link->palette().color(QPalette::WindowText);
    statusWhileOpening = status->text();
  };

  QTest::mouseClick(link, Qt::LeftButton);

  EXPECT_EQ(windowPlatform_.openedLinks, std::vector<std::u16string>{Form1::kMakerHomePage});
  EXPECT_EQ(colourWhileOpening, QColor(255, 128, 0));
  EXPECT_EQ(statusWhileOpening, "IEを起動中・・・");
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(status->text(), "");

  // A failure to open the page must not escape the click handler, and the link has to turn blue
  // again all the same.
  windowPlatform_.onOpenLink = [] { throw std::runtime_error("no browser"); };
  status->setText("3");
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(status->text(), "");
}

}  // namespace
}  // namespace kobalist::testing
