// Where the settings file is kept: beside the program or in the user's settings folder. The
// folders' permissions are set with chmod, and judged the same way for root, as CI runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/text_encoding.h"
#include "settings/settings_file.h"
#include "settings/settings_lists.h"
#include "settings_fake_target.h"
#include "settings_test_folder.h"

namespace kobalist {
namespace {

// A file already beside the program wins whatever the folder's mode. Without one, the folder must
// allow both writing and entering: 0755 does, 0555 lacks the write bit, and 0655 lacks the owner's
// execute bit, without which no file can be created inside.
TEST(SettingsPlaceTest, BesideTheProgramWhenAFileStandsThereOrTheFolderIsWritable) {
  const struct {
    const char* what;
    mode_t programFolderMode;
    bool fileBeside;
    bool expectBeside;
  } cases[] = {
      {"a copy in a folder of its own", 0755, false, true},
      {"an installed program", 0555, false, false},
      {"a file kept beside a read-only program", 0555, true, true},
      {"a folder that can be written but not entered", 0655, false, false},
  };
  for (const auto& c : cases) {
    SettingsTestFolder scratch;
    const std::filesystem::path program = scratch.Path("program");
    std::filesystem::create_directory(program);
    if (c.fileBeside) scratch.Put("program/kobalist.ini", "[Data]\r\n");
    // The mode is set after Put, which could not create the file in a read-only folder.
    chmod(program.c_str(), c.programFolderMode);
    int lookups = 0;
    // The user's folder is passed as a function and its calls are counted, because it must be
    // looked up only when the program's folder is not chosen.
    const std::u16string path = SettingsFilePathFor((program / "").string(), [&] {
      ++lookups;
      return scratch.Path("config/kobalist").string();
    });
    // The folder needs its permissions back before the scratch folder can be emptied and removed.
    chmod(program.c_str(), 0755);

    const std::filesystem::path expected =
        c.expectBeside ? program / "kobalist.ini" : scratch.Path("config/kobalist/kobalist.ini");
    EXPECT_EQ(ToUtf8(path), expected.string()) << c.what;
    EXPECT_EQ(lookups, c.expectBeside ? 0 : 1) << c.what;
  }
}

// The package's copy is told by what the package installed beside it, not by who runs it:
// root may write /usr/bin and a file left there by an earlier version must not be shared.
TEST(SettingsPlaceTest, AnInstalledCopyKeepsItsSettingsPerUserWhoeverRunsIt) {
  SettingsTestFolder scratch;
  const std::filesystem::path program = scratch.Path("usr/bin");
  std::filesystem::create_directories(program);
  scratch.Put("usr/bin/kobalist.ini", "[Data]\r\n");
  const std::filesystem::path mark = program / KOBALIST_INSTALLED_MARK;
  std::filesystem::create_directories(mark.parent_path());
  std::ofstream(mark) << "[Desktop Entry]\n";
  const std::u16string path = SettingsFilePathFor(
      (program / "").string(), [&] { return scratch.Path("config/kobalist").string(); });
  EXPECT_EQ(ToUtf8(path), scratch.Path("config/kobalist/kobalist.ini").string());
}

TEST(SettingsPlaceTest, TheUserFolderIsMadeAtTheFirstSaveAndTheFileKeepsItsFormat) {
  SettingsTestFolder scratch;
  // Neither config nor the folder inside it exists yet, so the save has to make both.
  const std::filesystem::path ini = scratch.Path("config/kobalist/kobalist.ini");
  FakeSettingsTarget window;
  window.texts.emplace(SettingsTarget::Text::kKaisi, u"2");
  SaveSettings(window, FromUtf8(ini.string()));

  const std::string bytes = scratch.Bytes("config/kobalist/kobalist.ini");
  // Searching backwards from position 0 can match only at the very start, so this tests how the
  // file begins.
  EXPECT_EQ(bytes.rfind("[LOCATION]\r\nLEFT=1200\r\nTOP=900\r\n", 0), 0u) << bytes;
  EXPECT_NE(bytes.find("[Data]\r\nKaisi=2\r\n"), std::string::npos) << bytes;
}

}  // namespace
}  // namespace kobalist
