/*
 * Checks what the window writes to its settings file on closing and takes back on opening. A test
 * either plants keys before OpenWindow or closes a window and opens another, then compares the
 * controls and the frame with the file. The file holds the outer frame in twips, 15 to a pixel,
 * while geometry() gives the area inside the frame, so the two differ by the frame's borders.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include "settings/settings_file.h"
#include "tests/window/form1_fixture.h"

namespace kobalist::testing {
namespace {

// The order matters: the restart test pairs these names by index with its list of texts.
const char* const kRestoredTexts[] = {"TextKaisi", "TextSaishu", "TextFile", "Text_kugurisagaku",
                                      "Text_kugurichi"};

struct SavedKey {
  const char16_t* section;
  const char16_t* key;
};
// Check2 is not among the saved keys, which is why it comes back unticked after a restart.
constexpr SavedKey kSavedKeys[] = {
    {u"LOCATION", u"LEFT"},   {u"LOCATION", u"TOP"},      {u"LOCATION", u"WIDTH"},
    {u"LOCATION", u"HEIGHT"}, {u"Data", u"Kaisi"},        {u"Data", u"Saishu"},
    {u"Data", u"exeFILE"},    {u"Data", u"kugurisagaku"}, {u"Data", u"kugurichi"},
    {u"Data", u"Check1"},     {u"Data", u"Combo1"},       {u"Data", u"Label1"},
};

// Gives the entries of the drop-down list only; the text in the edit field need not be one of
// them.
QStringList ListOf(const QComboBox& combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  return items;
}

TEST_F(Form1Test, TheFirstStartWithoutSettingsShowsErrorTextsAtTheDesignPlace) {
  auto form = OpenWindow();
  // The inside area at 180, 450 twips, 5790 by 5475 twips.
  EXPECT_EQ(form->geometry(), QRect(12, 30, 386, 365));
  // Reading a key that is not in the file gives the text ERROR, and the window shows it as it is.
  for (const char* name : kRestoredTexts) {
    EXPECT_EQ(Child<QLineEdit>(*form, name)->text(), "ERROR") << name;
  }
  auto* combo = Child<QComboBox>(*form, "Combo1");
  EXPECT_EQ(combo->currentText(), "ERROR");
  // The restored text goes into the edit field and does not become an entry of the list.
  EXPECT_EQ(ListOf(*combo), QStringList({"出品ID", "SKU"}));
  EXPECT_EQ(Child<QLabel>(*form, "Label1")->text(), "ERROR");
  EXPECT_EQ(Child<QCheckBox>(*form, "Check1")->checkState(), Qt::Unchecked);
  EXPECT_EQ(Child<QCheckBox>(*form, "Check2")->checkState(), Qt::Unchecked);

  combo->setCurrentIndex(1);
  EXPECT_EQ(combo->currentText(), "SKU");

  form->close();
  // The first close writes all twelve keys, the texts as the window showed them.
  for (const SavedKey& saved : kSavedKeys) {
    // GetINIValue takes the key before the section, the reverse of the order in SavedKey.
    const std::u16string value = GetINIValue(saved.key, saved.section, SettingsPath());
    // The string_view forces a comparison of the characters; two plain pointers would compare by
    // address.
    if (saved.section == std::u16string_view(u"LOCATION")) {
      // ERROR is what a missing key reads as, so any other value proves that the close wrote the
      // place and size.
      EXPECT_NE(value, u"ERROR") << ToUtf8(saved.key);
    } else if (saved.key == std::u16string_view(u"Check1")) {
      EXPECT_EQ(value, u"0");
    } else if (saved.key == std::u16string_view(u"Combo1")) {
      EXPECT_EQ(value, u"SKU");
    } else {
      EXPECT_EQ(value, u"ERROR") << ToUtf8(saved.key);
    }
  }
}

TEST_F(Form1Test, ACloseAndRestartRestoresEveryValueAndTheExactOuterGeometry) {
  auto form = OpenWindow();
  const QStringList texts = {"5", "120", "/home/seller/出品一覧.xls", "10", "1"};
  for (int i = 0; i < texts.size(); ++i)
    Child<QLineEdit>(*form, kRestoredTexts[i])->setText(texts[i]);
  // JAN is not in the list, so this covers free text, which must survive a restart without being
  // added to the entries.
  Child<QComboBox>(*form, "Combo1")->setEditText("JAN");
  Child<QCheckBox>(*form, "Check1")->setCheckState(Qt::Checked);
  Child<QCheckBox>(*form, "Check2")->setCheckState(Qt::Checked);
  Child<QLabel>(*form, "Label1")->setText("12");
  form->move(150, 90);
  form->resize(520, 430);
  // Lets the move and the resize take effect before the outer frame is measured.
  QApplication::processEvents();
  const QRect outer = form->frameGeometry();
  form->close();
  // An outer left edge at pixel 150 is saved as 2250.
  EXPECT_EQ(GetINIValue(u"LEFT", u"LOCATION", SettingsPath()),
            FromUtf8(std::to_string(outer.x() * 15)));
  EXPECT_EQ(GetINIValue(u"WIDTH", u"LOCATION", SettingsPath()),
            FromUtf8(std::to_string(outer.width() * 15)));

  // Twice: a restore that grew the window by its frame would show at the second start.
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    // The new window is built, and reads the file, before the assignment destroys the old one, so
    // the old window has to be closed and saved by then.
    form = OpenWindow();
    EXPECT_EQ(form->frameGeometry(), outer);
    for (int i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(Child<QLineEdit>(*form, kRestoredTexts[i])->text(), texts[i]);
    }
    auto* combo = Child<QComboBox>(*form, "Combo1");
    EXPECT_EQ(combo->currentText(), "JAN");
    EXPECT_EQ(ListOf(*combo), QStringList({"出品ID", "SKU"}));
    EXPECT_EQ(Child<QCheckBox>(*form, "Check1")->checkState(), Qt::Checked);
    // It was ticked before the first close, but its state is not saved.
    EXPECT_EQ(Child<QCheckBox>(*form, "Check2")->checkState(), Qt::Unchecked);
    EXPECT_EQ(Child<QLabel>(*form, "Label1")->text(), "12");
    form->close();
  }
}

TEST_F(Form1Test, AGreyedCheck1IsRestoredButAClickOnlyTicksOrUnticksIt) {
  // In the file 2 means greyed, whereas Qt's own enum has 1 for PartiallyChecked and 2 for
  // Checked, so the number cannot simply be cast.
  SetINIValue(u"2", u"Check1", u"Data", SettingsPath());
  auto form = OpenWindow();
  auto* check = Child<QCheckBox>(*form, "Check1");
  EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(form->Check1(), 2);
  // A click leads from greyed to ticked and from then on only switches between ticked and
  // unticked, so the seller cannot get back to greyed by clicking.
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(check->checkState(), Qt::Checked);
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(check->checkState(), Qt::Unchecked);
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(check->checkState(), Qt::Checked);
  EXPECT_THROW(form->SetCheck1(5), std::out_of_range);
}

TEST_F(Form1Test, AnUnusablePositionLeavesTheDesignPlaceAndTheOtherValuesApply) {
  // The first value is not a number and the second is far beyond any pixel position; neither may
  // move the window or stop the remaining settings from being applied.
  SetINIValue(u"abc", u"LEFT", u"LOCATION", SettingsPath());
  SetINIValue(u"1e30", u"TOP", u"LOCATION", SettingsPath());
  SetINIValue(u"", u"Kaisi", u"Data", SettingsPath());
  auto form = OpenWindow();
  EXPECT_EQ(form->geometry().topLeft(), QPoint(12, 30));
  EXPECT_EQ(Child<QLineEdit>(*form, "TextKaisi")->text(), "");
}

// Saved frame values in pixels (the file keeps twips, 15 to a pixel); nullptr: not saved.
struct SavedFrameCase {
  const char* what;
  const char16_t* left;
  const char16_t* top;
  const char16_t* width;
  const char16_t* height;
  // The expected outer frame in pixels. Saved values of 1500, 1200, 7500 and 6000 twips give 100,
  // 80 with 500 by 400.
  QRect shown;
};

// Each of the four values falls back to the design on its own. A width of 12000 twips is 800
// pixels and just fits, while 12015 is 801 and becomes 390; 4500 is 300, too narrow, and becomes
// 390 too. The place is then judged with the size in use: left 5250 is pixel 350, and with a width
// of 500 the window would reach 850, so the left edge goes back to 10.
TEST_F(Form1Test, OnlyASavedFrameThatLeavesTheWholeWindowUsableOnAScreenIsRestored) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The expected rectangles hold only on a screen of exactly this size, so on another one the test
  // stops here with a clear reason.
  ASSERT_EQ(screen, QRect(0, 0, 800, 800)) << "the cases are laid out for this screen";
  // The design: the frame at 10, 28, 390 by 369 pixels (the inside area 12, 30, 386 by 365).
  const SavedFrameCase cases[] = {
      {"usable", u"1500", u"1200", u"7500", u"6000", QRect(100, 80, 500, 400)},
      {"zero width", u"1500", u"1200", u"0", u"6000", QRect(100, 80, 390, 400)},
      {"zero height", u"1500", u"1200", u"7500", u"0", QRect(100, 80, 500, 369)},
      {"negative size", u"1500", u"1200", u"-7500", u"-15", QRect(100, 80, 390, 369)},
      {"narrower than the command row", u"1500", u"1200", u"4500", u"6000",
       QRect(100, 80, 390, 400)},
      {"enormous", u"1500", u"1200", u"1E+07", u"1E+07", QRect(100, 80, 390, 369)},
      {"wider than the screen", u"0", u"0", u"12015", u"6000", QRect(0, 0, 390, 400)},
      {"as large as the screen", u"0", u"0", u"12000", u"12000", QRect(0, 0, 800, 800)},
      {"far off the left", u"-150000", u"1200", u"7500", u"6000", QRect(10, 80, 500, 400)},
      {"a corner on the screen", u"11850", u"11850", u"7500", u"6000", QRect(10, 28, 500, 400)},
      {"the foot off the screen", u"1500", u"6750", u"7500", u"6000", QRect(100, 28, 500, 400)},
      {"beyond int32 pixels", u"1E+30", u"-1E+30", nullptr, nullptr, QRect(10, 28, 390, 369)},
      {"a place the saved width pushes off the screen", u"5250", u"1200", u"7500", nullptr,
       QRect(10, 80, 500, 369)},
  };
  for (const SavedFrameCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case ends with a close that saves the frame, so the file must go or the next case would
    // inherit those values.
    QFile::remove(QString::fromStdU16String(SettingsPath()));
    const std::pair<const char16_t*, const char16_t*> saved[] = {
        {u"LEFT", c.left}, {u"TOP", c.top}, {u"WIDTH", c.width}, {u"HEIGHT", c.height}};
    for (const auto& [key, value] : saved) {
      // A null value leaves the key out of the file, which differs from saving an unusable one.
      if (value) SetINIValue(value, key, u"LOCATION", SettingsPath());
    }
    auto form = OpenWindow();
    EXPECT_EQ(form->frameGeometry(), c.shown);
    form->close();
    // What is saved again is what the window showed, never the value it could not take.
    EXPECT_EQ(GetINIValue(u"LEFT", u"LOCATION", SettingsPath()),
              FromUtf8(std::to_string(c.shown.x() * 15)));
    // With a saved height of zero the window shows 369 pixels, so 5535 replaces the zero in the
    // file.
    EXPECT_EQ(GetINIValue(u"HEIGHT", u"LOCATION", SettingsPath()),
              FromUtf8(std::to_string(c.shown.height() * 15)));
  }
}

}  // namespace
}  // namespace kobalist::testing
