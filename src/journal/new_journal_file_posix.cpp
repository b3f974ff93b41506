/*
 * Makes a journal file through the POSIX calls and appends to it with no buffer of the program's
 * own in between. CreateNewJournalFile passes the open descriptor to a DescriptorJournalFile,
 * which owns it from then on and closes it when destroyed.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "base/utf8_path.h"
#include "journal/journal_texts.h"
#include "journal/new_journal_file.h"

namespace kobalist {
namespace {

// The error comes in as an argument, so errno is read before the text conversions here can change
// it.
[[noreturn]] void Fail(std::u16string (*failed)(const std::u16string&),
                       const std::filesystem::path& path, int error) {
  throw OperationFailure(FailureKind::kSystemRefused, failed(FromUtf8(Utf8FromPath(path))),
                         FromUtf8(std::generic_category().message(error)));
}

class DescriptorJournalFile : public JournalFile {
 public:
  DescriptorJournalFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~DescriptorJournalFile() override { close(fd_); }
  // A copy would close the same descriptor a second time.
  DescriptorJournalFile(const DescriptorJournalFile&) = delete;
  DescriptorJournalFile& operator=(const DescriptorJournalFile&) = delete;

  void Append(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t written = write(fd_, bytes.data(), bytes.size());
      // A signal interrupted the call before any byte was written, so the same bytes are offered
      // again.
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) Fail(journal_texts::CannotWrite, path_, errno);
      // write may take fewer bytes than offered: of 100 with 60 taken, the next pass offers the
      // last 40.
      bytes.remove_prefix(static_cast<size_t>(written));
    }
  }

 private:
  std::filesystem::path path_;
  int fd_;
};

}  // namespace

std::unique_ptr<JournalFile> CreateNewJournalFile(const std::filesystem::path& path) {
  // O_EXCL with O_CREAT joins the test for the name and the creation in one step; O_CLOEXEC keeps
  // the descriptor out of programs started by exec.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) return nullptr;
  if (fd < 0) Fail(journal_texts::CannotMakeFile, path, errno);
  return std::make_unique<DescriptorJournalFile>(path, fd);
}

}  // namespace kobalist
