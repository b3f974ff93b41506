/*
 * Drives a FormController through its public calls and checks what reaches the fake view, the
 * prompt, the marketplace and the settings file. A test first fills the view's texts and checks,
 * then calls the controller, which reads its inputs there and writes its results back. StartRun
 * handles the rows before it returns, so whatever must happen during a run is hung on
 * view_.onEvents beforehand. Controllers in one test pass settings to each other through the same
 * ini file.
 */
#include "form/form_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "base/text_encoding.h"
#include "run/run_texts.h"
#include "tests/form/fake_form_view.h"
#include "tests/support/form_doubles.h"
#include "tests/support/temp_dir.h"

namespace kobalist::testing {
namespace {

using Text = SettingsTarget::Text;

constexpr char16_t kStopped[] = u"キャンセルしました";
const std::u16string kStartingStatus =
    std::u16string(u"status ") + run_texts::kStartingBrowserStatus;

std::u16string ExhibitIdOfRow(int row) { return FromUtf8(std::to_string(10000000 + row)); }

class FormControllerTest : public ::testing::Test, protected FormDoubles {
 protected:
  std::u16string SettingsPath() const { return (dir_.Path() / "kobalist.ini").u16string(); }

  FormController MakeController(FakeFormView& view) {
    return FormController(view, runPlatform_, recorder_, windowPlatform_, prompt_, SettingsPath(),
                          ScriptedMarketplace::kBase);
  }

  // Rows first..last, each a listing with stock 5, and the view's inputs set for them.
  void PrepareRows(int first, int last) {
    for (int row = first; row <= last; ++row) {
      const std::u16string id = ExhibitIdOfRow(row);
      // The ID is a number in the sheet but text as the marketplace key; row 3 gives 10000003 in
      // both, and they must agree for a row to find its listing.
      rows_.SetRow(row, {CellValue::Number(10000000 + row), CellValue::Text(u"SKU-" + id),
                         CellValue::Number(5), CellValue::Number(500)});
      market_.listings[id].sku = u"SKU-" + id;
    }
    // Replaces the whole map, so a text set before this call is lost.
    view_.texts = {{Text::kExeFile, u"/home/seller/book.xls"},
                   {Text::kKaisi, FromUtf8(std::to_string(first))},
                   {Text::kSaishu, FromUtf8(std::to_string(last))},
                   {Text::kKugurisagaku, u"0"},
                   {Text::kKugurichi, u"0"},
                   {Text::kCombo1, u"出品ID"}};
  }

  // Runs onRow at the event pass before the row is handled.
  void AtEventPassOfRow(int row, const std::function<void()>& onRow) {
    // Holds while column A of the previous row is in the call log and this row's is not: for row
    // 5, A4 but not A5. The row must therefore follow another one in the run. Several event passes
    // may fall in that gap, so onRow has to bear being repeated.
    view_.onEvents = [this, row, onRow] {
      if (RowWasRead(row - 1) && !RowWasRead(row)) onRow();
    };
  }

  bool RowWasRead(int row) const {
    return std::find(rows_.calls.begin(), rows_.calls.end(), "A" + std::to_string(row)) !=
           rows_.calls.end();
  }
  int Updates(int row) { return market_.listings[ExhibitIdOfRow(row)].updates; }

  TempDir dir_;
  FakeFormView view_;
};

TEST_F(FormControllerTest, CloseSavesTheSettingsAndLoadRestoresThemBeforeFillingTheKeyList) {
  view_.texts = {
      {Text::kKaisi, u"3"},         {Text::kSaishu, u"40"},   {Text::kExeFile, u"/d/在庫.xls"},
      {Text::kKugurisagaku, u"10"}, {Text::kKugurichi, u"1"}, {Text::kCombo1, u"SKU"},
      {Text::kLabel1, u"41"}};
  // 2 is the greyed state; a save that kept just ticked or unticked would lose it.
  view_.check1 = 2;
  MakeController(view_).Close();

  FakeFormView restored;
  MakeController(restored).Load();
  EXPECT_EQ(restored.texts, view_.texts);
  EXPECT_EQ(restored.check1, 2);
  EXPECT_TRUE(
      std::equal(std::begin(restored.frame), std::end(restored.frame), std::begin(view_.frame)));
  // Filling the key list has to be the last step, because it shows SKU, the key just restored.
  EXPECT_EQ(restored.log.back(), u"keys 出品ID,SKU, shown SKU");
}

TEST_F(FormControllerTest, TheOptionsAreTheViewsInputsWithGreyedChecksAsTheRunReadsThem) {
  struct Case {
    int16_t check1, check2;
    bool cancelZeroStock, keepStock;
  };
  // A greyed check counts as unticked for Check1 but as ticked for Check2: the second case turns
  // the same 2 into false and true.
  for (const Case& c :
       {Case{1, 0, true, false}, Case{2, 2, false, true}, Case{0, 1, false, true}}) {
    SCOPED_TRACE("Check1 " + std::to_string(c.check1) + ", Check2 " + std::to_string(c.check2));
    PrepareRows(3, 4);
    view_.check1 = c.check1;
    view_.check2 = c.check2;
    const RunOptions options = MakeController(view_).CurrentOptions();
    EXPECT_EQ(options.workbookPath, u"/home/seller/book.xls");
    EXPECT_EQ(options.startRowText, u"3");
    EXPECT_EQ(options.finalRowText, u"4");
    EXPECT_EQ(options.keyKind, SearchKeyKind::ExhibitId);
    EXPECT_EQ(options.cancelZeroStock, c.cancelZeroStock) << c.check1;
    EXPECT_EQ(options.keepStock, c.keepStock) << c.check2;
  }
}

TEST_F(FormControllerTest, AStopDuringARunEndsItBeforeTheNextRowAndSaysSo) {
  PrepareRows(3, 6);
  FormController controller = MakeController(view_);
  // view_ outlives the controller this hook refers to, so no event pass may run on view_ after the
  // test body.
  AtEventPassOfRow(5, [&] { controller.StopRun(); });

  controller.StartRun();

  EXPECT_EQ(Updates(4), 1);
  EXPECT_FALSE(RowWasRead(5));
  EXPECT_EQ(prompt_.messages, std::vector<std::u16string>{kStopped});
  EXPECT_EQ(view_.GetText(Text::kLabel1), u"5");
  EXPECT_FALSE(controller.Running());
}

TEST_F(FormControllerTest, AStartDuringARunIsIgnoredAndTheNextStartRunsAgain) {
  PrepareRows(3, 5);
  FormController controller = MakeController(view_);
  AtEventPassOfRow(4, [&] {
    EXPECT_TRUE(controller.Running());
    controller.StartRun();
  });

  controller.StartRun();
  // A nested run would bind the workbook a second time and update row 3 twice.
  EXPECT_EQ(std::count(runPlatform_.calls.begin(), runPlatform_.calls.end(),
                       "bind /home/seller/book.xls"),
            1);
  EXPECT_EQ(Updates(3), 1);
  EXPECT_EQ(Updates(5), 1);

  // With the hook gone this is a plain second run: row 5 goes from one update to two, so the first
  // run's end must have cleared the running state.
  view_.onEvents = nullptr;
  controller.StartRun();
  EXPECT_EQ(Updates(5), 2);
}

TEST_F(FormControllerTest, ACloseDuringARunSavesEndsTheRunAndDropsTheStopMessage) {
  PrepareRows(3, 6);
  FormController controller = MakeController(view_);
  AtEventPassOfRow(4, [&] { controller.Close(); });

  controller.StartRun();

  EXPECT_FALSE(RowWasRead(4));
  // A stop would show kStopped here; a close ends the run just as early but silently.
  EXPECT_TRUE(prompt_.messages.empty());
  EXPECT_TRUE(std::filesystem::exists(dir_.Path() / "kobalist.ini"));
}

TEST_F(FormControllerTest, TheMakerLinkIsBusyWhileItsWindowOpensEvenWhenTheBrowserFails) {
  for (const bool browserFails : {false, true}) {
    view_.log.clear();
    std::vector<std::u16string> logWhileOpening;
    // Copies the log at the moment the link opens, which shows that the busy state and the repaint
    // came first. The exception must be caught inside OpenMakerLink, or the idle entries would
    // never follow.
    windowPlatform_.onOpenLink = [&] {
      logWhileOpening = view_.log;
      if (browserFails) throw std::runtime_error("no browser");
    };
    MakeController(view_).OpenMakerLink();

    EXPECT_EQ(windowPlatform_.openedLinks.back(), FormController::kMakerHomePage);
    EXPECT_EQ(logWhileOpening,
              (std::vector<std::u16string>{u"link busy", kStartingStatus, u"repaint"}));
    EXPECT_EQ(view_.log, (std::vector<std::u16string>{u"link busy", kStartingStatus, u"repaint",
                                                      u"link idle", u"status ", u"repaint"}));
  }
}

TEST_F(FormControllerTest, TheWorkbookChoiceOpensAChosenFileAndShowsItsPathEvenIfItFailsToOpen) {
  struct Case {
    std::u16string choice;
    bool bindingFails;
    std::u16string shownPath;
    size_t bound;
  };
  // In the last case the platform records the path before it throws, so one binding is expected
  // and the chosen path stays shown.
  const Case cases[] = {{u"", false, u"/before.xls", 0},
                        {u"/home/seller/在庫 一覧.CSV", false, u"/home/seller/在庫 一覧.CSV", 1},
                        {u"/home/seller/壊れた.xls", true, u"/home/seller/壊れた.xls", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.choice) + (c.bindingFails ? ", binding fails" : ""));
    FakeFormView view;
    view.texts[Text::kExeFile] = u"/before.xls";
    view.chosenFile = c.choice;
    RecordingWindowPlatform platform;
    platform.failBinding = c.bindingFails;
    FormController(view, runPlatform_, recorder_, platform, prompt_, SettingsPath(), u"")
        .ChooseWorkbook();

    EXPECT_EQ(view.offeredFilters, (std::vector<std::vector<std::u16string>>{
                                       {u"Excelファイル (*.xls)", u"CSVファイル (*.CSV)"}}));
    EXPECT_EQ(view.GetText(Text::kExeFile), c.shownPath);
    EXPECT_EQ(platform.boundWorkbooks.size(), c.bound);
  }
}

TEST_F(FormControllerTest, ADropShowsTheFirstFileOnlyAndAnEmptyDropNothing) {
  FormController controller = MakeController(view_);
  view_.texts[Text::kExeFile] = u"/before.xls";
  controller.TakeDroppedFiles({});
  EXPECT_EQ(view_.GetText(Text::kExeFile), u"/before.xls");
  // An entry that names no file (an address dragged from a browser) changes nothing.
  controller.TakeDroppedFiles({u""});
  EXPECT_EQ(view_.GetText(Text::kExeFile), u"/before.xls");

  controller.TakeDroppedFiles({u"/dropped/一.xls", u"/dropped/二.xls"});
  EXPECT_EQ(view_.GetText(Text::kExeFile), u"/dropped/一.xls");
  // Unlike ChooseWorkbook, a drop shows the path without opening the workbook.
  EXPECT_TRUE(windowPlatform_.boundWorkbooks.empty());
}

}  // namespace
}  // namespace kobalist::testing
