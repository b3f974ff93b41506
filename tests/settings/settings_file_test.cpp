/*
 * Checks GetINIValue and SetINIValue on real files. Tables of cases put bytes into kobalist.ini,
 * make one call and compare the text read or the whole file left behind. The files hold code page
 * 932 bytes while the arguments are UTF-16, so the cases fix the conversion in both directions
 * too. Separate tests cover the length limit on reads, refused names, unreachable paths, leftover
 * temporary files and the place SettingsFilePath names.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "settings_file_fixture.h"

namespace kobalist {
namespace {

using namespace std::string_view_literals;

// Code page 932 bytes of the Japanese texts used below.
#define SJIS_SHUPPIN_ID \
  "\x8F\x6F\x95\x69"    \
  "ID"  // 出品ID
#define SJIS_ZAIKO_ZERO_TORIKESHI \
  "\x8D\xDD\x8C\xC9\x82\x4F\x8F\xA4\x95\x69\x82\xF0\x8F\x6F\x95\x69\x8E\xE6\x8F\xC1"
#define SJIS_HYOUJI "\x95\x5C\x8E\xA6"          // 表示: second byte of 表 is "\"
#define SJIS_SOFUTO "\x83\x5C\x83\x74\x83\x67"  // ソフト: second byte of ソ is "\"
// In the file, the head [ゾ] is the bytes 5B 83 5D 5D. A search for "]" byte by byte would stop at
// the first 5D and cut the character in half, so the parser has to step over double-byte
// characters whole.
#define SJIS_ZO "\x83\x5D"                      // ゾ: second byte is "]"

// The file is a std::string because some cases join it at run time and others hold NUL bytes.
// Those are built from sv literals, as a plain literal would end at its first NUL.
struct ReadCase {
  const char* what;
  std::string file;
  std::u16string_view section;
  std::u16string_view key;
  std::u16string expected;
};

// A missing file, section or key reads as the text ERROR, while a key with nothing after the
// equals sign reads as empty. Blanks around the value go first and then one matching pair of
// quotes, so K= " 5 " gives 5 with a blank on each side. Only the first section of a name is
// searched, and only its first matching key counts.
const ReadCase kReadCases[] = {
    {"missing section", "[LOCATION]\r\nLEFT=1\r\n", u"Data", u"LEFT", u"ERROR"},
    {"key only in another section", "[LOCATION]\r\nKaisi=1\r\n[Data]\r\nSaishu=2\r\n", u"Data",
     u"Kaisi", u"ERROR"},
    {"missing key", "[Data]\r\nSaishu=2\r\n", u"Data", u"Kaisi", u"ERROR"},
    {"empty value", "[Data]\r\nKaisi=\r\n", u"Data", u"Kaisi", u""},
    {"names in another case", "[data]\r\nKAISI=5\r\n", u"Data", u"Kaisi", u"5"},
    {"full-width names in another case", "[\x82\x63\x82\x60\x82\x73\x82\x60]\r\nK=5\r\n",
     u"ｄａｔａ", u"k", u"5"},
    {"blanks around names and value", " [ Data ] \r\n \tKaisi \t= \t 5 6 \t\r\n", u"Data", u"Kaisi",
     u"5 6"},
    {"double quotes", "[Data]\r\nK= \" 5 \" \r\n", u"Data", u"K", u" 5 "},
    {"single quotes", "[Data]\r\nK='x'\r\n", u"Data", u"K", u"x"},
    {"mismatched quotes stay", "[Data]\r\nK=\"x'\r\n", u"Data", u"K", u"\"x'"},
    {"lone quote stays", "[Data]\r\nK=\"\r\n", u"Data", u"K", u"\""},
    {"quotes only inside", "[Data]\r\nK=a\"b\"\r\n", u"Data", u"K", u"a\"b\""},
    {"first key of first section", "[Data]\r\nK=1\r\nK=2\r\n[Data]\r\nK=3\r\nL=4\r\n", u"Data",
     u"K", u"1"},
    {"later twin section not read", "[Data]\r\nK=1\r\n[Data]\r\nL=4\r\n", u"Data", u"L", u"ERROR"},
    {"value after the first equals sign", "[Data]\r\nK=a=b\r\n", u"Data", u"K", u"a=b"},
    {"LF line ends", "[Data]\nK=1\nL=2\n", u"Data", u"L", u"2"},
    {"CR line ends", "[Data]\rK=1\rL=2\r", u"Data", u"L", u"2"},
    {"no line end at the end", "[Data]\r\nK=5", u"Data", u"K", u"5"},
    {"comment is no key", "[Data]\r\n;K=1\r\nK=2\r\n", u"Data", u"K", u"2"},
    {"cut at NUL", std::string("[Data]\r\nK=ab\0cd\r\n"sv), u"Data", u"K", u"ab"},
    {"UTF-8 byte-order mark", "\xEF\xBB\xBF[Data]\r\nK=1\r\n", u"Data", u"K", u"1"},
    {"UTF-16 file finds nothing", std::string("\xFF\xFE[\0D\0]\0\r\0\n\0K\0=\0\x31\0"sv), u"D",
     u"K", u"ERROR"},
    {"bad bytes and NULs before the key",
     std::string("[Data]\r\n\x80\xFF\x81\r\n\0\0\r\n\x81\r\nK=1\r\n"sv), u"Data", u"K", u"1"},
    {"Japanese value", "[Data]\r\nCombo1=" SJIS_SHUPPIN_ID "\r\n", u"Data", u"Combo1", u"出品ID"},
    {"second bytes 0x5C in names and value",
     "[" SJIS_HYOUJI "]\r\n" SJIS_SOFUTO "=C:\\" SJIS_HYOUJI "\\" SJIS_SOFUTO "\r\n", u"表示",
     u"ソフト", u"C:\\表示\\ソフト"},
    {"second byte 0x5D after the head", "[Data] ;" SJIS_ZO "\r\nK=1\r\n", u"Data", u"K", u"1"},
    {"second byte 0x5D in a section name", "[" SJIS_ZO "]\r\nK=1\r\n", u"ゾ", u"K", u"1"},
    {"Cyrillic names in another case", "[\x84\x46]\r\nK=1\r\n", u"ё", u"K", u"1"},
};

TEST_F(SettingsFileTest, ReadsValuesByTheProfileRules) {
  for (const ReadCase& c : kReadCases) {
    Put(c.file);
    // GetINIValue takes the key before the section, the reverse of the table's order. Swapped
    // arguments would still compile, as both are strings.
    EXPECT_EQ(GetINIValue(std::u16string(c.key), std::u16string(c.section), ini_), c.expected)
        << c.what;
  }
}

// The limit counts code page 932 bytes, not UTF-16 units. After 253 letters the two bytes of 表
// would reach 255, so the character is dropped whole; after 252 it ends exactly at 254 and only
// the b is lost. In the last case the quotes make 255 bytes, but they are removed before the cut.
// Cutting first would lose the closing quote and leave the opening one in the value.
TEST_F(SettingsFileTest, CutsValuesTo254BytesBeforeACharacterThatDoesNotFit) {
  const std::string a253(253, 'a');
  const std::string a252(252, 'a');
  const std::u16string u253(253, u'a');
  const std::u16string u252(252, u'a');
  // The literals break off before the letter b because a hex escape takes in every hex digit after
  // it, so "\x5Cb" would be read as one escape.
  const ReadCase cases[] = {
      {"double-byte character over the edge",
       "[D]\r\nK=" + a253 +
           "\x95\x5C"
           "b\r\n",
       u"D", u"K", u253},
      {"double-byte character up to the edge",
       "[D]\r\nK=" + a252 +
           "\x95\x5C"
           "b\r\n",
       u"D", u"K", u252 + u"表"},
      {"single bytes",
       "[D]\r\nK=" + a253 +
           "\xB1"
           "bc\r\n",
       u"D", u"K", u253 + u"ｱ"},
      {"after dropping quotes", "[D]\r\nK=\"" + a253 + "\"\r\n", u"D", u"K", u253},
  };
  for (const ReadCase& c : cases) {
    Put(c.file);
    EXPECT_EQ(GetINIValue(std::u16string(c.key), std::u16string(c.section), ini_), c.expected)
        << c.what;
  }
}

// The expected bytes are the whole file, so lines the write must not touch are compared as well.
// Both byte fields are views: contents with a NUL need the sv suffix, or they would end at it.
struct WriteCase {
  const char* what;
  std::string_view before;
  std::u16string_view section;
  std::u16string_view key;
  std::u16string_view value;
  std::string_view after;
};

// A replaced line is built anew from the caller's spelling of the key and ends with CR LF, so "
// left = 1 " becomes LEFT=180 and a file with LF ends gets one CR LF line. A new key follows the
// last key line of the first matching section, or its head if it has no keys. A new section goes
// to the end of the file, after a line end is added to a last line that lacks one. A character
// without an exact match becomes one question mark, even 😀, which takes two UTF-16 units.
const WriteCase kWriteCases[] = {
    {"key replaced in place, other lines byte for byte",
     "; kept\r\n[LOCATION]\r\nLEFT=1\r\n\r\nTOP=2\n[Data]\r\nX=1", u"LOCATION", u"LEFT", u"180",
     "; kept\r\n[LOCATION]\r\nLEFT=180\r\n\r\nTOP=2\n[Data]\r\nX=1"},
    {"key in another case replaced", "[location]\r\n left = 1 \r\n", u"LOCATION", u"LEFT", u"180",
     "[location]\r\nLEFT=180\r\n"},
    {"missing key after the section's last key line",
     "[LOCATION]\r\nLEFT=1\r\n\r\n; note\r\n[Data]\r\nK=1\r\n", u"LOCATION", u"TOP", u"2",
     "[LOCATION]\r\nLEFT=1\r\nTOP=2\r\n\r\n; note\r\n[Data]\r\nK=1\r\n"},
    {"missing key in a section without keys", "[Data]\r\n; c\r\n[Other]\r\n", u"Data", u"K", u"1",
     "[Data]\r\nK=1\r\n; c\r\n[Other]\r\n"},
    {"missing key after a last line without line end", "[Data]\r\nK=1", u"Data", u"L", u"2",
     "[Data]\r\nK=1\r\nL=2\r\n"},
    {"last line without line end stays so", "[Data]\r\n; c\r\nX", u"Data", u"K", u"1",
     "[Data]\r\nK=1\r\n; c\r\nX"},
    {"missing section at the end", "[LOCATION]\r\nLEFT=1", u"Data", u"K", u"1",
     "[LOCATION]\r\nLEFT=1\r\n[Data]\r\nK=1\r\n"},
    {"first of twin sections", "[Data]\r\nK=1\r\n[Data]\r\nL=2\r\n", u"Data", u"L", u"3",
     "[Data]\r\nK=1\r\nL=3\r\n[Data]\r\nL=2\r\n"},
    {"LF lines of others kept", "[Data]\nK=1\nL=2\n", u"Data", u"K", u"5", "[Data]\nK=5\r\nL=2\n"},
    {"Japanese value", "", u"Data", u"Combo1", u"出品ID",
     "[Data]\r\nCombo1=" SJIS_SHUPPIN_ID "\r\n"},
    {"second bytes 0x5C", "[" SJIS_HYOUJI "]\r\n" SJIS_SOFUTO "=1\r\n", u"表示", u"ソフト",
     u"C:\\表示\\ソフト",
     "[" SJIS_HYOUJI "]\r\n" SJIS_SOFUTO "=C:\\" SJIS_HYOUJI "\\" SJIS_SOFUTO "\r\n"},
    {"characters the code page lacks", "", u"D", u"K", u"a한é😀", "[D]\r\nK=a???\r\n"},
    {"characters the code page has only look-alikes of", "", u"D", u"K", u"‖−〜—‾¢£¥¬",
     "[D]\r\nK=?????????\r\n"},
    {"the look-alikes themselves", "", u"D", u"K", u"∥－～―￠￡￢~\\",
     "[D]\r\nK=\x81\x61\x81\x7C\x81\x60\x81\x5C\x81\x91\x81\x92\x81\xCA~\\\r\n"},
    {"value ends at NUL", "", u"D", u"K", u"ab\0cd"sv, "[D]\r\nK=ab\r\n"},
    {"UTF-8 byte-order mark kept", "\xEF\xBB\xBF[Data]\r\nK=1\r\n", u"Data", u"K", u"2",
     "\xEF\xBB\xBF[Data]\r\nK=2\r\n"},
    {"UTF-16 file left as it was, section added", "\xFF\xFE[\0D\0]\0\r\0\n\0K\0=\0\x31\0"sv, u"D",
     u"K", u"1", "\xFF\xFE[\0D\0]\0\r\0\n\0K\0=\0\x31\0\r\n[D]\r\nK=1\r\n"sv},
    {"garbage lines kept", "\x81\r\n\0\x80\xFD\r[Data]\r\nK=1\r\n\xFF\xFF"sv, u"Data", u"K", u"2",
     "\x81\r\n\0\x80\xFD\r[Data]\r\nK=2\r\n\xFF\xFF"sv},
};

TEST_F(SettingsFileTest, WritesValuesByTheProfileRules) {
  for (const WriteCase& c : kWriteCases) {
    // Each case starts without the file of the case before. An empty starting text means that no
    // file exists, so those cases also check that the write creates it.
    std::filesystem::remove(folder_.Path("kobalist.ini"));
    if (!c.before.empty()) Put(c.before);
    EXPECT_TRUE(SetINIValue(std::u16string(c.value), std::u16string(c.key),
                            std::u16string(c.section), ini_))
        << c.what;
    EXPECT_EQ(Bytes(), c.after) << c.what;
  }
}

TEST_F(SettingsFileTest, LineEndsInAValueBecomeSpacesAndAddNoKeys) {
  Put("[Data]\r\n[LOCATION]\r\nLEFT=1\r\n");
  // CR and LF each become one space, which is why two spaces follow the a. If they were written as
  // they are, this value would add a second LOCATION section with keys of its own. The reads below
  // check that LEFT keeps its old value and TOP stays missing.
  ASSERT_TRUE(SetINIValue(u"a\r\n[LOCATION]\nLEFT=0\rTOP=9", u"K", u"Data", ini_));
  EXPECT_EQ(Bytes(), "[Data]\r\nK=a  [LOCATION] LEFT=0 TOP=9\r\n[LOCATION]\r\nLEFT=1\r\n");
  EXPECT_EQ(GetINIValue(u"LEFT", u"LOCATION", ini_), u"1");
  EXPECT_EQ(GetINIValue(u"TOP", u"LOCATION", ini_), u"ERROR");
}

// A line end would split the name over two lines, and an equals sign in the key would end it early
// when read. A key that starts with "[" or ";" would look like a section head or a comment. Such a
// write returns false and leaves the file byte for byte as it was.
TEST_F(SettingsFileTest, RefusesNamesThatCannotStandOnOneLine) {
  const std::u16string_view sectionsAndKeys[][2] = {
      {u"Data", u"K\r\nX"}, {u"D\nX", u"K"}, {u"Data", u"a=b"}, {u"Data", u"[x]"}, {u"Data", u";x"},
  };
  const std::string before = "[Data]\r\nK=1\r\n";
  for (const auto& [section, key] : sectionsAndKeys) {
    Put(before);
    EXPECT_FALSE(SetINIValue(u"v", std::u16string(key), std::u16string(section), ini_))
        << ToUtf8(key);
    EXPECT_EQ(Bytes(), before);
  }
}

// Every round writes the same key, so each text replaces the one before and the file ends up with
// a single key line.
TEST_F(SettingsFileTest, JapaneseTextsComeBackAsWritten) {
  const std::u16string texts[] = {u"出品ID", u"在庫０商品を出品取消",
                                  u"C:\\表示\\ソフト\\在庫.xlsx", u"ｱｲｳ ﾃｽﾄ"};
  for (const std::u16string& text : texts) {
    ASSERT_TRUE(SetINIValue(text, u"Label1", u"Data", ini_));
    EXPECT_EQ(GetINIValue(u"Label1", u"Data", ini_), text);
  }
  // Half-width katakana take one byte each in code page 932, so the last text is seven bytes long
  // with its space.
  EXPECT_EQ(Bytes(), "[Data]\r\nLabel1=\xB1\xB2\xB3 \xC3\xBD\xC4\r\n");
  ASSERT_TRUE(SetINIValue(u"在庫０商品を出品取消", u"Label1", u"Data", ini_));
  EXPECT_EQ(Bytes(), "[Data]\r\nLabel1=" SJIS_ZAIKO_ZERO_TORIKESHI "\r\n");
}

TEST_F(SettingsFileTest, LongValueIsWrittenWholeAndReadCut) {
  // In code page 932 this is 253 + 4 = 257 bytes. The write stores all of them, but a read stops
  // at 253, because 表 would end at byte 255.
  const std::u16string value = std::u16string(253, u'x') + u"表示";
  ASSERT_TRUE(SetINIValue(value, u"exeFILE", u"Data", ini_));
  EXPECT_EQ(Bytes(), "[Data]\r\nexeFILE=" + std::string(253, 'x') + SJIS_HYOUJI "\r\n");
  EXPECT_EQ(GetINIValue(u"exeFILE", u"Data", ini_), std::u16string(253, u'x'));
}

TEST_F(SettingsFileTest, MissingFileReadsAsErrorAndIsCreatedByAWrite) {
  EXPECT_EQ(GetINIValue(u"LEFT", u"LOCATION", ini_), u"ERROR");
  ASSERT_TRUE(SetINIValue(u"180", u"LEFT", u"LOCATION", ini_));
  ASSERT_TRUE(SetINIValue(u"1", u"Kaisi", u"Data", ini_));
  EXPECT_EQ(Bytes(), "[LOCATION]\r\nLEFT=180\r\n[Data]\r\nKaisi=1\r\n");
}

// SetINIValue does not make a missing folder. Making the user's settings folder belongs to
// SaveSettings, which another test covers.
TEST_F(SettingsFileTest, UnreachablePlacesReadAsErrorAndRefuseWrites) {
  const std::u16string missingFolder = folder_.IniName("no-such-folder/kobalist.ini");
  EXPECT_EQ(GetINIValue(u"K", u"D", missingFolder), u"ERROR");
  EXPECT_FALSE(SetINIValue(u"1", u"K", u"D", missingFolder));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path("no-such-folder")));

  // A folder standing where the file should be must neither be read as a file nor replaced by one.
  std::filesystem::create_directory(folder_.Path("a-folder"));
  EXPECT_EQ(GetINIValue(u"K", u"D", folder_.IniName("a-folder")), u"ERROR");
  EXPECT_FALSE(SetINIValue(u"1", u"K", u"D", folder_.IniName("a-folder")));
  EXPECT_TRUE(std::filesystem::is_directory(folder_.Path("a-folder")));
}

// Files a save killed half-way left behind, and files that only look like them.
TEST_F(SettingsFileTest, ASaveRemovesTheTemporaryFilesOfEndedSavesAndNothingElse) {
  Put("[Data]\r\nK=1\r\n");
  // No process ever has the id 999999999 (POSIX process ids end below 2^22, Windows ones are
  // multiples of 4).
  const char* const stale[] = {"kobalist.ini.999999999.0.tmp", "kobalist.ini.999999999.17.tmp"};
  // A leftover's name is the settings file's name, a process id, a second number and tmp, joined
  // by dots. Each name here misses that form somewhere: a number is absent, empty or not all
  // digits, more text follows, or it belongs to another file.
  const char* const others[] = {"kobalist.ini.bak",
                                "kobalist.ini.999999999.tmp",
                                "kobalist.ini.99x.0.tmp",
                                "kobalist.ini.999999999.0.tmp.1",
                                "other.ini.999999999.0.tmp",
                                "kobalist.ini.999999999.0.TMP.x",
                                "kobalist.ini..999999999.0.tmp"};
  for (const char* name : stale) folder_.Put(name, "[Data]\r\nK=half");
  for (const char* name : others) folder_.Put(name, "kept");

  ASSERT_TRUE(SetINIValue(u"2", u"K", u"Data", ini_));
  EXPECT_EQ(Bytes(), "[Data]\r\nK=2\r\n");
  for (const char* name : stale) EXPECT_FALSE(std::filesystem::exists(folder_.Path(name))) << name;
  for (const char* name : others) EXPECT_EQ(folder_.Bytes(name), "kept") << name;
  // The settings file and the seven other files make eight entries, so the save left no temporary
  // file of its own either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Root()), {}),
            1 + std::ssize(others));
}

TEST(SettingsFilePathTest, NamesTheFileBesideTheExecutableNotTheWorkingFolder) {
  SettingsTestFolder elsewhere;
  const std::filesystem::path workingFolder = std::filesystem::current_path();
  // With the working folder moved away, a path built from it would point into the scratch folder
  // and fail the last check. It is set back before that folder is removed, since Windows does not
  // delete a folder in use as the working folder.
  std::filesystem::current_path(elsewhere.Root());
  const std::filesystem::path path(ToUtf8(SettingsFilePath()));
  std::filesystem::current_path(workingFolder);

  EXPECT_EQ(path.filename(), "kobalist.ini");
  EXPECT_TRUE(path.is_absolute());
  // The test program's own file must stand in the same folder, which ties the path to the
  // executable.
  EXPECT_TRUE(std::filesystem::exists(path.parent_path() / KOBALIST_TEST_PROGRAM_NAME));
}

}  // namespace
}  // namespace kobalist
