/*
 * Checks how the settings and state folders follow from the XDG variables and HOME, and when a
 * folder's permission bits grant write access. The environment belongs to the whole process, so it
 * is changed only through a guard that puts the old value back at the end of its scope.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "base/operation_failure.h"
#include "places/user_folders.h"
#include "tests/settings/settings_test_folder.h"

namespace kobalist {
namespace {

// Sets or clears an environment variable for the test's span.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied before the change, because setenv and unsetenv may invalidate the pointer that getenv
    // returned.
    if (const char* old = getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // An empty old_ means the variable did not exist before, so it is removed rather than set to an
  // empty string.
  ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserFoldersTest, TheXdgBaseDirectoriesOrTheirDefaultsUnderHome) {
  const struct {
    const char* config;
    const char* state;
    const char* settingsFolder;
    const char* stateFolder;
  } cases[] = {
      {"/xdg/config", "/xdg/state", "/xdg/config/kobalist", "/xdg/state/kobalist"},
      {nullptr, nullptr, "/home/seller/.config/kobalist", "/home/seller/.local/state/kobalist"},
      {"", "", "/home/seller/.config/kobalist", "/home/seller/.local/state/kobalist"},
      // Relative values are to be ignored.
      {"config", "state", "/home/seller/.config/kobalist", "/home/seller/.local/state/kobalist"},
  };
  ScopedVariable home("HOME", "/home/seller");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("XDG_CONFIG_HOME=") + (c.config ? c.config : "(unset)") +
                 " XDG_STATE_HOME=" + (c.state ? c.state : "(unset)"));
    ScopedVariable config("XDG_CONFIG_HOME", c.config);
    ScopedVariable state("XDG_STATE_HOME", c.state);
    EXPECT_EQ(UserSettingsFolder(), c.settingsFolder);
    EXPECT_EQ(UserStateFolder(), c.stateFolder);
  }

  // Guards end in reverse order: noHome first puts back /home/seller, then home restores the real
  // value.
  ScopedVariable noConfig("XDG_CONFIG_HOME", nullptr);
  ScopedVariable noHome("HOME", nullptr);
  EXPECT_THROW(UserSettingsFolder(), OperationFailure);
}

// Root may write into every one of these folders; the answer must not depend on it.
TEST(UserFoldersTest, AFolderGrantsWriteByItsPermissionsAloneForRootToo) {
  // 0600 has the write bit but lacks the search bit, and making an entry in a folder takes both.
  const struct {
    mode_t mode;
    bool writable;
  } cases[] = {{0700, true}, {0755, true}, {0500, false}, {0555, false}, {0600, false}};
  SettingsTestFolder scratch;
  const std::filesystem::path folder = scratch.Path("folder");
  std::filesystem::create_directory(folder);
  for (const auto& c : cases) {
    chmod(folder.c_str(), c.mode);
    EXPECT_EQ(FolderGrantsWrite(folder.string()), c.writable) << std::oct << c.mode;
  }
  // The last case left 0600, under which a user other than root could not create the file below.
  chmod(folder.c_str(), 0700);

  scratch.Put("file", "");
  EXPECT_FALSE(FolderGrantsWrite(scratch.Path("file").string()));
  EXPECT_FALSE(FolderGrantsWrite(scratch.Path("missing").string()));
}

}  // namespace
}  // namespace kobalist
