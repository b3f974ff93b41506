/*
 * Checks RestoreSettings and SaveSettings between an in-memory window and a real settings file. A
 * restore moves twelve stored values into the window and a save writes them back, one step for
 * each value. Several tests make single steps fail, through text that does not convert or a window
 * that throws, and check that the steps after them still run.
 */
#include "settings/settings_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/settings_file.h"
#include "settings_fake_target.h"
#include "settings_test_folder.h"

namespace kobalist {
namespace {

using Text = SettingsTarget::Text;

// With the four position and size numbers and Check1, these seven texts make up the twelve keys.
// The tests that loop over the texts cover a new one only once it is listed here.
const Text kAllTexts[] = {Text::kKaisi,     Text::kSaishu, Text::kExeFile, Text::kKugurisagaku,
                          Text::kKugurichi, Text::kCombo1, Text::kLabel1};

class SettingsListsTest : public ::testing::Test {
 protected:
  // This must stay above ini_, whose initializer calls it; members are initialized in the order
  // they are declared.
  SettingsTestFolder folder_;
  std::u16string ini_ = folder_.IniName("kobalist.ini");
  FakeSettingsTarget window_;

  void Put(std::string_view bytes) { folder_.Put("kobalist.ini", bytes); }
};

TEST_F(SettingsListsTest, FirstStartKeepsTheDesignAndShowsErrorInEveryText) {
  // No file exists yet, so each read gives ERROR. That is not a number, so the position, size and
  // check box keep their values, but a text field takes the word as it is.
  RestoreSettings(window_, ini_);
  EXPECT_EQ(window_.left, 1200);
  EXPECT_EQ(window_.top, 900);
  EXPECT_EQ(window_.width, 9000);
  EXPECT_EQ(window_.height, 6000);
  for (Text text : kAllTexts) EXPECT_EQ(window_.GetText(text), u"ERROR");
  EXPECT_EQ(window_.check1, 0);
}

// Without a settings path (no place for the file was found) the window keeps its own
// values and nothing is written, not even beside the working folder.
TEST_F(SettingsListsTest, AnEmptyPathRestoresAndSavesNothing) {
  const std::filesystem::path workingFolder = std::filesystem::current_path();
  // A file created under a relative name would now land in the scratch folder, where the last
  // check finds it.
  std::filesystem::current_path(folder_.Root());
  window_.texts = {{Text::kKaisi, u"2"}};
  RestoreSettings(window_, u"");
  SaveSettings(window_, u"");
  std::filesystem::current_path(workingFolder);
  EXPECT_EQ(window_.GetText(Text::kKaisi), u"2");
  EXPECT_EQ(window_.GetText(Text::kSaishu), u"");
  EXPECT_EQ(window_.left, 1200);
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Root()));
}

TEST_F(SettingsListsTest, FirstCloseCreatesTheFileWithAllTwelveKeysInOrder) {
  // Width and height are not set, so their lines show the fake's starting values of 9000 and 6000.
  window_.left = 180;
  window_.top = 1234.5f;
  window_.texts = {{Text::kKaisi, u"2"},
                   {Text::kSaishu, u"10"},
                   {Text::kExeFile, u"/home/u/表示/在庫.ods"},
                   {Text::kKugurisagaku, u"1"},
                   {Text::kKugurichi, u"100"},
                   {Text::kCombo1, u"出品ID"},
                   {Text::kLabel1, u"12"}};
  window_.check1 = 1;
  SaveSettings(window_, ini_);
  EXPECT_EQ(folder_.Bytes("kobalist.ini"),
            "[LOCATION]\r\nLEFT=180\r\nTOP=1234.5\r\nWIDTH=9000\r\nHEIGHT=6000\r\n"
            "[Data]\r\nKaisi=2\r\nSaishu=10\r\n"
            "exeFILE=/home/u/\x95\x5C\x8E\xA6/\x8D\xDD\x8C\xC9.ods\r\n"
            "kugurisagaku=1\r\nkugurichi=100\r\nCheck1=1\r\n"
            "Combo1=\x8F\x6F\x95\x69"
            "ID\r\nLabel1=12\r\n");
}

TEST_F(SettingsListsTest, ValueThatDoesNotConvertSkipsOnlyItsStep) {
  // Only LEFT fails to convert and keeps 1200. The blanks around 200.5 are dropped and 3.25E+03
  // reads as 3250. Kaisi is present but empty and clears its text, unlike the absent Saishu, which
  // gives ERROR.
  Put("[LOCATION]\r\nLEFT=abc\r\nTOP=100\r\nWIDTH= 200.5 \r\nHEIGHT=3.25E+03\r\n"
      "[Data]\r\nKaisi=\r\n");
  RestoreSettings(window_, ini_);
  EXPECT_EQ(window_.left, 1200);
  EXPECT_EQ(window_.top, 100);
  EXPECT_EQ(window_.width, 200.5f);
  EXPECT_EQ(window_.height, 3250);
  EXPECT_EQ(window_.GetText(Text::kKaisi), u"");
  EXPECT_EQ(window_.GetText(Text::kSaishu), u"ERROR");
}

TEST_F(SettingsListsTest, Check1TakesOnlyStatesTheCheckBoxHas) {
  struct Case {
    const char* file;
    int16_t expected;
  };
  // A fraction is rounded, so 1.5 gives state 2. The fake throws for states outside 0 to 2, as
  // with 7 and -1, and 70000 does not even fit the 16-bit state. These, a word and a missing key
  // all leave the state at the 1 set before each restore.
  const Case cases[] = {
      {"[Data]\r\nCheck1=1\r\n", 1},     {"[Data]\r\nCheck1=0\r\n", 0},
      {"[Data]\r\nCheck1=2\r\n", 2},     {"[Data]\r\nCheck1=1.5\r\n", 2},
      {"[Data]\r\nCheck1=7\r\n", 1},     {"[Data]\r\nCheck1=-1\r\n", 1},
      {"[Data]\r\nCheck1=70000\r\n", 1}, {"[Data]\r\nCheck1=yes\r\n", 1},
      {"[Data]\r\nKaisi=1\r\n", 1},
  };
  for (const Case& c : cases) {
    Put(c.file);
    window_.check1 = 1;
    RestoreSettings(window_, ini_);
    EXPECT_EQ(window_.check1, c.expected) << c.file;
  }
}

TEST_F(SettingsListsTest, RefusedWindowValueSkipsOnlyItsStep) {
  Put("[LOCATION]\r\nLEFT=1\r\nTOP=2\r\nWIDTH=3\r\nHEIGHT=4\r\n"
      "[Data]\r\nCheck1=1\r\nCombo1=SKU\r\nLabel1=25\r\n");
  // Both refusals come before other steps: HEIGHT follows the width and Label1 follows Combo1, so
  // their values show that the restore went on.
  window_.refuseWidth = true;
  window_.refusedText = Text::kCombo1;
  RestoreSettings(window_, ini_);
  EXPECT_EQ(window_.width, 9000);
  EXPECT_EQ(window_.height, 4);
  EXPECT_EQ(window_.check1, 1);
  // The map is checked directly because GetText gives an empty text for an entry that was never
  // set.
  EXPECT_FALSE(window_.texts.contains(Text::kCombo1));
  EXPECT_EQ(window_.GetText(Text::kLabel1), u"25");
}

TEST_F(SettingsListsTest, UnreadableWindowValueKeepsItsStoredValue) {
  Put("[LOCATION]\r\nWIDTH=3\r\n[Data]\r\nKaisi=5\r\n");
  window_.unreadableText = Text::kKaisi;
  // Infinity has no stored form and reading Kaisi throws, so neither key is written and the file
  // keeps 3 and 5. Saishu comes later and is still saved.
  window_.width = std::numeric_limits<float>::infinity();
  window_.texts[Text::kSaishu] = u"9";
  SaveSettings(window_, ini_);
  EXPECT_EQ(GetINIValue(u"WIDTH", u"LOCATION", ini_), u"3");
  EXPECT_EQ(GetINIValue(u"Kaisi", u"Data", ini_), u"5");
  EXPECT_EQ(GetINIValue(u"Saishu", u"Data", ini_), u"9");
}

TEST_F(SettingsListsTest, CloseAndRestartGivesTheSameWindowBlanksAroundTextsDropped) {
  // Stored numbers carry at most seven significant digits. These values need no more than that, so
  // they can be compared for exact equality after the round trip.
  window_.left = 1234.567f;
  window_.top = -15;
  window_.width = 0.1f;
  window_.height = 7654321;
  for (Text text : kAllTexts) window_.texts[text] = u"  値 ";
  window_.texts[Text::kLabel1] = u"1234";
  window_.check1 = 2;
  SaveSettings(window_, ini_);

  // The second window starts at the design values, so the saved ones can only reach it through the
  // file.
  FakeSettingsTarget restarted;
  RestoreSettings(restarted, ini_);
  EXPECT_EQ(restarted.left, window_.left);
  EXPECT_EQ(restarted.top, window_.top);
  EXPECT_EQ(restarted.width, window_.width);
  EXPECT_EQ(restarted.height, window_.height);
  EXPECT_EQ(restarted.GetText(Text::kKaisi), u"値");
  EXPECT_EQ(restarted.GetText(Text::kLabel1), u"1234");
  EXPECT_EQ(restarted.check1, 2);
}

}  // namespace
}  // namespace kobalist
