#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "base/utf8_path.h"
#include "places/places_texts.h"
#include "places/user_folders.h"

namespace kobalist {
namespace {

// The base directory variable when it holds an absolute path; otherwise the default under
// the home folder. Relative values are to be ignored, as the XDG base directory rules say.
std::string BaseDirectory(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    throw OperationFailure(FailureKind::kSystemRefused, places_texts::kUserFolderUnknown,
                           places_texts::NoAbsolutePath(FromUtf8(variable)));
  }
  return std::string(home) + "/" + underHome;
}

bool InGroup(gid_t group) {
  if (getegid() == group) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = getgroups(count, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<size_t>(i)] == group) return true;
  }
  return false;
}

}  // namespace

std::string UserSettingsFolder() {
  return BaseDirectory("XDG_CONFIG_HOME", ".config") + "/kobalist";
}

std::string UserStateFolder() {
  return BaseDirectory("XDG_STATE_HOME", ".local/state") + "/kobalist";
}

bool IsInstalledProgramFolder(const std::string& folder) {
  std::error_code error;
  return std::filesystem::exists(PathFromUtf8(folder) / KOBALIST_INSTALLED_MARK, error);
}

// The permission classes as the kernel applies them to a user without privileges: the
// owner's bits for the owner, the group's for a member, the others' for the rest. Creating
// a file also needs search permission on the folder.
bool FolderGrantsWrite(const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  struct statvfs fileSystem {};
  if (statvfs(folder.c_str(), &fileSystem) == 0 && (fileSystem.f_flag & ST_RDONLY)) return false;
  const mode_t mode = info.st_mode;
  if (info.st_uid == geteuid()) return (mode & S_IWUSR) && (mode & S_IXUSR);
  if (InGroup(info.st_gid)) return (mode & S_IWGRP) && (mode & S_IXGRP);
  return (mode & S_IWOTH) && (mode & S_IXOTH);
}

}  // namespace kobalist
