/*
 * Checks the per-user folders, the write test and the recognition of an installed copy against the
 * real Windows environment and a scratch folder.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "base/utf8_path.h"
#include "places/user_folders.h"
#include "tests/settings/settings_test_folder.h"

namespace kobalist {
namespace {

TEST(UserFoldersTest, KobalistUnderTheRoamingAndTheLocalApplicationData) {
  for (const std::string& folder : {UserSettingsFolder(), UserStateFolder()}) {
    const std::filesystem::path path = PathFromUtf8(folder);
    EXPECT_TRUE(path.is_absolute()) << folder;
    EXPECT_EQ(path.filename(), "Kobalist") << folder;
  }
  EXPECT_NE(UserSettingsFolder(), UserStateFolder());
}

TEST(UserFoldersTest, AFolderGrantsWriteWhenAFileCanBeMadeInItAndLeavesNothing) {
  SettingsTestFolder scratch;
  const std::string folder = Utf8FromPath(scratch.Root());
  EXPECT_TRUE(FolderGrantsWrite(folder));
  // The scratch folder starts empty, so a count of 0 shows that the write test removed its own
  // trial file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Root()), {}), 0);
  EXPECT_FALSE(FolderGrantsWrite(Utf8FromPath(scratch.Path("missing"))));
}

// The installer's copy lives under the system's program folders; so does anything the user
// put there with an administrator's rights. A folder of the user's own is no installed copy.
TEST(UserFoldersTest, AFolderUnderTheProgramFoldersIsAnInstalledCopy) {
  wchar_t programFiles[MAX_PATH] = {};
  // The call returns 0 when the variable is not set; without the stop here, the cases below would
  // be built from an empty path.
  ASSERT_GT(GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH), 0u);
  const std::filesystem::path installed = std::filesystem::path(programFiles) / L"Kobalist";
  std::wstring lower = installed.wstring();
  CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  SettingsTestFolder scratch;
  // The same folder must be recognised in lower case and through a ".." detour. The " (own)"
  // folder begins with the same characters as the program folder but is its sibling, so comparing
  // bare text prefixes would wrongly match it.
  const struct {
    std::filesystem::path folder;
    bool installed;
  } cases[] = {
      {installed, true},
      {lower, true},
      {installed / L".." / L"Kobalist", true},
      {scratch.Root(), false},
      {std::filesystem::path(std::wstring(programFiles) + L" (own)") / L"Kobalist", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsInstalledProgramFolder(Utf8FromPath(c.folder)), c.installed) << c.folder;
  }
}

}  // namespace
}  // namespace kobalist
