/*
 * Checks the Windows user folders against the real system: both must be absolute, end in Kobalist
 * and differ from each other. The write test is tried on a scratch folder, which must be as empty
 * afterwards as before.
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
  // A default-constructed iterator marks the end, so the distance is the number of entries; 0
  // means the write test left no file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Root()), {}), 0);
  EXPECT_FALSE(FolderGrantsWrite(Utf8FromPath(scratch.Path("missing"))));
}

}  // namespace
}  // namespace kobalist
