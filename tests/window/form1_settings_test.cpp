#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "settings/settings_file.h"
#include "tests/window/form1_fixture.h"

namespace kobalist::testing {
namespace {

const char* const kRestoredTexts[] = {"TextKaisi", "TextSaishu", "TextFile", "Text_kugurisagaku",
                                      "Text_kugurichi"};

struct SavedKey {
  const char16_t* section;
  const char16_t* key;
};
constexpr SavedKey kSavedKeys[] = {
    {u"LOCATION", u"LEFT"},   {u"LOCATION", u"TOP"},      {u"LOCATION", u"WIDTH"},
    {u"LOCATION", u"HEIGHT"}, {u"Data", u"Kaisi"},        {u"Data", u"Saishu"},
    {u"Data", u"exeFILE"},    {u"Data", u"kugurisagaku"}, {u"Data", u"kugurichi"},
    {u"Data", u"Check1"},     {u"Data", u"Combo1"},       {u"Data", u"Label1"},
};

QStringList ListOf(const QComboBox& combo) {
  QStringList items;
  for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
  return items;
}

TEST_F(Form1Test, TheFirstStartWithoutSettingsShowsErrorTextsAtTheDesignPlace) {
  auto form = OpenWindow();
  // The inside area at 180, 450 twips, 5790 by 5475 twips.
  EXPECT_EQ(form->geometry(), QRect(12, 30, 386, 365));
  for (const char* name : kRestoredTexts) {
    EXPECT_EQ(Child<QLineEdit>(*form, name)->text(), "ERROR") << name;
  }
  auto* combo = Child<QComboBox>(*form, "Combo1");
  EXPECT_EQ(combo->currentText(), "ERROR");
  EXPECT_EQ(ListOf(*combo), QStringList({"出品ID", "SKU"}));
  EXPECT_EQ(Child<QLabel>(*form, "Label1")->text(), "ERROR");
  EXPECT_EQ(Child<QCheckBox>(*form, "Check1")->checkState(), Qt::Unchecked);
  EXPECT_EQ(Child<QCheckBox>(*form, "Check2")->checkState(), Qt::Unchecked);

  combo->setCurrentIndex(1);
  EXPECT_EQ(combo->currentText(), "SKU");

  form->close();
  // The first close writes all twelve keys, the texts as the window showed them.
  for (const SavedKey& saved : kSavedKeys) {
    const std::u16string value = GetINIValue(saved.key, saved.section, SettingsPath());
    if (saved.section == std::u16string_view(u"LOCATION")) {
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
  Child<QComboBox>(*form, "Combo1")->setEditText("JAN");
  Child<QCheckBox>(*form, "Check1")->setCheckState(Qt::Checked);
  Child<QCheckBox>(*form, "Check2")->setCheckState(Qt::Checked);
  Child<QLabel>(*form, "Label1")->setText("12");
  form->move(150, 90);
  form->resize(520, 430);
  QApplication::processEvents();
  const QRect outer = form->frameGeometry();
  form->close();
  EXPECT_EQ(GetINIValue(u"LEFT", u"LOCATION", SettingsPath()),
            FromUtf8(std::to_string(outer.x() * 15)));
  EXPECT_EQ(GetINIValue(u"WIDTH", u"LOCATION", SettingsPath()),
            FromUtf8(std::to_string(outer.width() * 15)));

  // Twice: a restore that grew the window by its frame would show at the second start.
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    form = OpenWindow();
    EXPECT_EQ(form->frameGeometry(), outer);
    for (int i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(Child<QLineEdit>(*form, kRestoredTexts[i])->text(), texts[i]);
    }
    auto* combo = Child<QComboBox>(*form, "Combo1");
    EXPECT_EQ(combo->currentText(), "JAN");
    EXPECT_EQ(ListOf(*combo), QStringList({"出品ID", "SKU"}));
    EXPECT_EQ(Child<QCheckBox>(*form, "Check1")->checkState(), Qt::Checked);
    EXPECT_EQ(Child<QCheckBox>(*form, "Check2")->checkState(), Qt::Unchecked);
    EXPECT_EQ(Child<QLabel>(*form, "Label1")->text(), "12");
    form->close();
  }
}

TEST_F(Form1Test, AGreyedCheck1IsRestoredButAClickOnlyTicksOrUnticksIt) {
  SetINIValue(u"2", u"Check1", u"Data", SettingsPath());
  auto form = OpenWindow();
  auto* check = Child<QCheckBox>(*form, "Check1");
  EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(form->Check1(), 2);
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(check->checkState(), Qt::Checked);
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(check->checkState(), Qt::Unchecked);
  QTest::mouseClick(check, Qt::LeftButton);
  EXPECT_EQ(check->checkState(), Qt::Checked);
  EXPECT_THROW(form->SetCheck1(5), std::out_of_range);
}

TEST_F(Form1Test, AnUnusablePositionLeavesTheDesignPlaceAndTheOtherValuesApply) {
  SetINIValue(u"abc", u"LEFT", u"LOCATION", SettingsPath());
  SetINIValue(u"1e30", u"TOP", u"LOCATION", SettingsPath());
  SetINIValue(u"", u"Kaisi", u"Data", SettingsPath());
  auto form = OpenWindow();
  EXPECT_EQ(form->geometry().topLeft(), QPoint(12, 30));
  EXPECT_EQ(Child<QLineEdit>(*form, "TextKaisi")->text(), "");
}

}  // namespace
}  // namespace kobalist::testing
