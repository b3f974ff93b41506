#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "base/failure_texts.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "posix/errno_text.h"
#include "posix/this_program.h"
#include "posix/unique_fd.h"
#include "settings/settings_file_io.h"
#include "settings/settings_texts.h"
#include "settings/temporary_file_name.h"

namespace kobalist {
namespace {

[[noreturn]] void Fail(std::u16string_view failed, const std::string& path, int error) {
  throw OperationFailure(FailureKind::kSystemRefused,
                         settings_texts::OnFile(failed, FromUtf8(path)),
                         FromUtf8(ErrnoText(error)));
}

// The file that the path stands for: a symbolic link's target, so that the link stays.
std::string ResolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// A new, empty file beside target, under a name that no one else uses.
std::pair<int, std::string> CreateTemporaryFile(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  for (;;) {
    std::string name =
        TemporaryFileName<char>(target, static_cast<uint64_t>(getpid()), counter.fetch_add(1));
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, name};
    if (errno != EEXIST) Fail(settings_texts::kTemporaryNotCreated, name, errno);
  }
}

bool ProcessRuns(uint64_t processId) {
  if (processId == static_cast<uint64_t>(getpid())) return true;
  if (processId == 0 || processId > static_cast<uint64_t>(INT_MAX)) return false;
  // EPERM: it runs, under another user.
  return kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

// Removes the temporary files that saves of ended programs left beside target. A save still
// running in another program keeps its own. The saves' work does not depend on this: a file that
// cannot be removed stays for a later save.
void RemoveStaleTemporaryFiles(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string fileName = target.substr(slash + 1);
  DIR* entries = opendir(folder.c_str());
  if (entries == nullptr) return;
  while (const dirent* entry = readdir(entries)) {
    const std::optional<uint64_t> owner =
        TemporaryFileOwner<char>(entry->d_name, std::string_view(fileName));
    if (!owner || ProcessRuns(*owner)) continue;
    const std::string path = folder + entry->d_name;
    struct stat found;
    if (lstat(path.c_str(), &found) == 0 && S_ISREG(found.st_mode)) unlink(path.c_str());
  }
  closedir(entries);
}

// Read-only is a matter of the file's mode, the same for every user: root could write any
// file, yet one that grants writing to no one stays as it is, as a read-only file on Windows.
void RefuseReadOnly(const std::string& target) {
  struct stat current;
  if (stat(target.c_str(), &current) == 0 && (current.st_mode & 0222) == 0) {
    Fail(settings_texts::kNotWritable, target, EACCES);
  }
  // The rename would also replace a file that this user may not write.
  if (access(target.c_str(), W_OK) != 0 && errno != ENOENT) {
    Fail(settings_texts::kNotWritable, target, errno);
  }
}

void WriteAll(int fd, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) Fail(settings_texts::kTemporaryNotWritten, name, errno);
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void FillTemporaryFile(UniqueFd& file, const std::string& name, const std::string& target,
                       std::string_view bytes) {
  struct stat old;
  if (stat(target.c_str(), &old) == 0 && fchmod(file.get(), old.st_mode & 07777) != 0) {
    Fail(settings_texts::kTemporaryModeNotSet, name, errno);
  }
  WriteAll(file.get(), bytes, name);
  if (fsync(file.get()) != 0) Fail(settings_texts::kTemporaryNotSynced, name, errno);
  if (!file.Close()) Fail(settings_texts::kTemporaryNotClosed, name, errno);
}

std::string ExecutablePath() {
  std::string path = ThisProgramPath();
  if (path.empty()) {
    throw OperationFailure(FailureKind::kSystemRefused, settings_texts::kLocationUnknown,
                           settings_texts::ExecutablePathUnreadable(u"/proc/self/exe") +
                               failure_texts::kCauseSeparator + FromUtf8(ErrnoText(errno)));
  }
  return path;
}

}  // namespace

std::string ExecutableFolder() {
  std::string executable = ExecutablePath();
  return executable.substr(0, executable.rfind('/') + 1);
}

std::optional<std::string> ReadSettingsBytes(const std::string& path) {
  UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail(settings_texts::kNotOpened, path, errno);
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t got = read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Fail(settings_texts::kNotRead, path, errno);
    if (got == 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

void ReplaceSettingsBytes(const std::string& path, std::string_view bytes) {
  std::string target = ResolvedPath(path);
  RefuseReadOnly(target);
  RemoveStaleTemporaryFiles(target);
  auto [fd, name] = CreateTemporaryFile(target);
  UniqueFd file(fd);
  try {
    FillTemporaryFile(file, name, target, bytes);
    if (rename(name.c_str(), target.c_str()) != 0)
      Fail(settings_texts::kNotReplaced, target, errno);
  } catch (const OperationFailure&) {
    unlink(name.c_str());
    throw;
  }
}

}  // namespace kobalist
