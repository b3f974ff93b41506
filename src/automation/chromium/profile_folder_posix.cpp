/*
 * Works out where the browser profile lives from the environment or the user database, and creates
 * that folder with access for its owner alone. Any system call that fails on the way ends in an
 * exception naming the path and the error.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/chromium_texts.h"
#include "automation/chromium/profile_folder.h"
#include "posix/errno_text.h"

namespace kobalist {
namespace {

std::string HomeFolder() {
  // An empty HOME counts as unset, and the user database is asked instead.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
  return {};
}

[[noreturn]] void FailPreparing(const std::string& path, int error) {
  throw ChromiumFailure(FailureKind::kSystemRefused, chromium_texts::ProfileFolderUnavailable(path),
                        ErrnoText(error));
}

}  // namespace

std::string DefaultProfileFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative value.
  std::string base = dataHome && dataHome[0] == '/' ? dataHome : HomeFolder() + "/.local/share";
  return base + "/kobalist/browser";
}

void PrepareProfileFolder(const std::string& path) {
  // The search starts at 1 to pass over a leading slash. For /a/b/c the loop makes /a and /a/b,
  // and the call after it makes the folder itself.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    std::string parent = path.substr(0, slash);
    if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) FailPreparing(parent, errno);
  }
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) FailPreparing(path, errno);
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) FailPreparing(path, errno);
  // mkdir also reports EEXIST for a plain file of that name, which is caught here.
  if (!S_ISDIR(status.st_mode)) FailPreparing(path, ENOTDIR);
  // A folder that existed before keeps its old mode, and the umask can narrow a new one, so the
  // mode is checked and set explicitly.
  if ((status.st_mode & 0777) != 0700 && chmod(path.c_str(), 0700) != 0) {
    FailPreparing(path, errno);
  }
}

}  // namespace kobalist
