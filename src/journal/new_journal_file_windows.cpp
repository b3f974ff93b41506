/*
 * Makes a journal file through the Win32 calls and appends to it with no buffer of the program's
 * own in between. CreateNewJournalFile passes the open handle to a HandleJournalFile, which owns
 * it from then on and closes it when destroyed.
 */
#include <windows.h>

#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "base/utf8_path.h"
#include "journal/journal_texts.h"
#include "journal/new_journal_file.h"
#include "win32/win32_text.h"

namespace kobalist {
namespace {

// The error comes in as an argument, so GetLastError is read before the text conversions here can
// change it.
[[noreturn]] void Fail(std::u16string (*failed)(const std::u16string&),
                       const std::filesystem::path& path, DWORD error) {
  throw OperationFailure(FailureKind::kSystemRefused, failed(FromUtf8(Utf8FromPath(path))),
                         SystemErrorText(error));
}

class HandleJournalFile : public JournalFile {
 public:
  HandleJournalFile(std::filesystem::path path, HANDLE file)
      : path_(std::move(path)), file_(file) {}
  ~HandleJournalFile() override { CloseHandle(file_); }
  // A copy would close the same handle a second time.
  HandleJournalFile(const HandleJournalFile&) = delete;
  HandleJournalFile& operator=(const HandleJournalFile&) = delete;

  void Append(std::string_view bytes) override {
    while (!bytes.empty()) {
      // WriteFile takes its length as a DWORD, narrower than size_t on 64-bit systems, so one call
      // offers at most 1 MiB: 2,500,000 bytes go as two pieces of 1,048,576 and one of 402,848.
      const DWORD chunk = bytes.size() > 1u << 20 ? 1u << 20 : static_cast<DWORD>(bytes.size());
      DWORD written = 0;
      if (!WriteFile(file_, bytes.data(), chunk, &written, nullptr)) {
        Fail(journal_texts::CannotWrite, path_, GetLastError());
      }
      bytes.remove_prefix(written);
    }
  }

 private:
  std::filesystem::path path_;
  HANDLE file_;
};

}  // namespace

std::unique_ptr<JournalFile> CreateNewJournalFile(const std::filesystem::path& path) {
  // Others may read and write it meanwhile, as with any file the C library opens.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A taken name is an answer, not a failure: nullptr lets the caller try another name, while
  // other errors throw.
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) return nullptr;
  if (file == INVALID_HANDLE_VALUE) Fail(journal_texts::CannotMakeFile, path, GetLastError());
  return std::make_unique<HandleJournalFile>(path, file);
}

}  // namespace kobalist
