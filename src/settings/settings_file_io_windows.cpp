/*
 * Reads the settings file whole and replaces it whole through Win32 calls. A replacement turns
 * down a read-only target, clears leftovers of ended processes, then creates, fills, flushes and
 * closes a temporary file before moving it over the target. That order means the target's name
 * leads to either the complete old content or the complete new one.
 */
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/failure_texts.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "settings/settings_file_io.h"
#include "settings/settings_texts.h"
#include "settings/temporary_file_name.h"
#include "win32/module_path.h"
#include "win32/win32_text.h"

namespace kobalist {
namespace {

// The error code comes in as a value because building the texts could change the thread's last
// error.
[[noreturn]] void Fail(std::u16string_view failed, const std::wstring& path, DWORD error) {
  throw OperationFailure(FailureKind::kSystemRefused,
                         settings_texts::OnFile(failed, FromWide(path)), SystemErrorText(error));
}

// Owns one handle and closes it once; copies are deleted because two owners would close the same
// handle twice.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  HANDLE get() const { return handle_; }
  // Closes now, so that a failing close can be told; GetLastError says why when it gives false.
  bool Close() {
    HANDLE handle = handle_;
    // Cleared before the close, so the destructor does not close the handle again even when this
    // close fails.
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

// A new, empty file beside target, under a name that no one else uses.
std::wstring CreateTemporaryFile(const std::wstring& target, HANDLE& handle) {
  // The counter keeps the threads of one process apart and the process id keeps programs apart:
  // process 1234 starts with "kobalist.ini.1234.0.tmp".
  static std::atomic<unsigned> counter{0};
  for (;;) {
    std::wstring name =
        TemporaryFileName<wchar_t>(target, GetCurrentProcessId(), counter.fetch_add(1));
    // CREATE_NEW fails on an existing name instead of opening it, and the share mode 0 keeps
    // others from opening the file while it is being filled.
    handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (handle != INVALID_HANDLE_VALUE) return name;
    // Only a taken name is worth another round with the next number; other errors end the loop by
    // throwing.
    if (GetLastError() != ERROR_FILE_EXISTS) {
      Fail(settings_texts::kTemporaryNotCreated, name, GetLastError());
    }
  }
}

bool ProcessRuns(uint64_t processId) {
  // Another thread of this process may be saving, so its own id counts as running.
  if (processId == GetCurrentProcessId()) return true;
  // The id was parsed from a file name and may need 64 bits; the cast below would turn 4294967297
  // into 1, a different process.
  if (processId > MAXDWORD) return false;
  HANDLE process =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
  // Access denied: it runs, under another user.
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD exitCode = 0;
  // A process that has ended can still be opened while someone holds a handle to it, so the exit
  // code has to be looked at too.
  const bool runs = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
  CloseHandle(process);
  return runs;
}

// Removes the temporary files that saves of ended programs left beside target. A save still
// running in another program keeps its own. The saves' work does not depend on this: a file that
// cannot be removed stays for a later save.
void RemoveStaleTemporaryFiles(const std::wstring& target) {
  const size_t slash = target.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
  const std::wstring fileName = target.substr(folder.size());
  WIN32_FIND_DATAW found;
  // The pattern only narrows the search: it also matches "kobalist.ini.old.tmp", which
  // TemporaryFileOwner turns down for want of a process number.
  HANDLE search = FindFirstFileW((target + L".*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    const std::optional<uint64_t> owner =
        TemporaryFileOwner<wchar_t>(found.cFileName, std::wstring_view(fileName));
    if (owner && !ProcessRuns(*owner)) DeleteFileW((folder + found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void FillTemporaryFile(FileHandle& file, const std::wstring& name, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    // The size has to fit a DWORD, so content goes out in pieces of at most 1 MiB: 2.5 MiB takes
    // writes of 1, 1 and 0.5.
    DWORD chunk = bytes.size() > 1u << 20 ? 1u << 20 : static_cast<DWORD>(bytes.size());
    if (!WriteFile(file.get(), bytes.data(), chunk, &written, nullptr)) {
      Fail(settings_texts::kTemporaryNotWritten, name, GetLastError());
    }
    bytes.remove_prefix(written);
  }
  // Flushed before the move, so that the new name cannot reach the disk ahead of the content.
  if (!FlushFileBuffers(file.get())) {
    Fail(settings_texts::kTemporaryNotSynced, name, GetLastError());
  }
  // The handle shares nothing, so the move in ReplaceSettingsBytes would fail while it is open.
  if (!file.Close()) Fail(settings_texts::kTemporaryNotClosed, name, GetLastError());
}

}  // namespace

std::string ExecutableFolder() {
  const std::wstring path = ThisProgramPath();
  if (path.empty()) {
    throw OperationFailure(FailureKind::kSystemRefused, settings_texts::kLocationUnknown,
                           settings_texts::ExecutablePathUnreadable(u"") +
                               failure_texts::kCauseSeparator + SystemErrorText(GetLastError()));
  }
  return ToUtf8(FromWide(path.substr(0, path.find_last_of(L"\\/") + 1)));
}

std::optional<std::string> ReadSettingsBytes(const std::string& path) {
  std::wstring widePath = WideFromUtf8(path);
  // Sharing everything, deletion included, lets another program write or replace the file during
  // this read.
  FileHandle file(CreateFileW(widePath.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    // A missing folder counts as a missing file too, as before the first save.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    Fail(settings_texts::kNotOpened, widePath, error);
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
      Fail(settings_texts::kNotRead, widePath, GetLastError());
    }
    if (got == 0) return bytes;
    bytes.append(buffer, got);
  }
}

void ReplaceSettingsBytes(const std::string& path, std::string_view bytes) {
  std::wstring target = WideFromUtf8(path);
  // The move would replace a read-only file too; it stays as it is.
  DWORD attributes = GetFileAttributesW(target.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing file would look
  // read-only.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    Fail(settings_texts::kNotWritable, target, ERROR_ACCESS_DENIED);
  }
  RemoveStaleTemporaryFiles(target);
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring name = CreateTemporaryFile(target, handle);
  FileHandle file(handle);
  try {
    FillTemporaryFile(file, name, bytes);
    if (!MoveFileExW(name.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      Fail(settings_texts::kNotReplaced, target, GetLastError());
    }
  } catch (const OperationFailure&) {
    DeleteFileW(name.c_str());
    throw;
  }
}

}  // namespace kobalist
