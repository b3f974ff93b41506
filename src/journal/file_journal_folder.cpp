#include "journal/file_journal_folder.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "base/utf8_path.h"
#include "journal/journal_texts.h"
#include "places/user_folders.h"

namespace kobalist {
namespace {

std::u16string PathText(const std::filesystem::path& path) { return FromUtf8(Utf8FromPath(path)); }

std::u16string ErrorText(int error) { return FromUtf8(std::generic_category().message(error)); }

class StreamJournalFile : public JournalFile {
 public:
  StreamJournalFile(std::filesystem::path path, std::ofstream stream)
      : path_(std::move(path)), stream_(std::move(stream)) {}

  void Append(std::string_view bytes) override {
    errno = 0;
    stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    stream_.flush();
    if (!stream_) {
      throw OperationFailure(FailureKind::kSystemRefused,
                             journal_texts::CannotWrite(PathText(path_)), ErrorText(errno));
    }
  }

 private:
  std::filesystem::path path_;
  std::ofstream stream_;
};

}  // namespace

std::filesystem::path UserJournalFolder() { return PathFromUtf8(UserStateFolder()) / "runs"; }

std::unique_ptr<JournalFile> FileJournalFolder::CreateNew(const std::string& name) {
  const std::filesystem::path folder = folder_();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw OperationFailure(FailureKind::kSystemRefused,
                           journal_texts::CannotMakeFolder(PathText(folder)),
                           FromUtf8(error.message()));
  }
  const std::filesystem::path path = folder / PathFromUtf8(name);
  if (std::filesystem::exists(path, error)) return nullptr;
  errno = 0;
  std::ofstream stream(path, std::ios::binary | std::ios::out);
  if (!stream) {
    throw OperationFailure(FailureKind::kSystemRefused,
                           journal_texts::CannotMakeFile(PathText(path)), ErrorText(errno));
  }
  return std::make_unique<StreamJournalFile>(path, std::move(stream));
}

}  // namespace kobalist
