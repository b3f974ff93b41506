/*
 * Supplies journal files on disk: each call asks the lookup for the folder, makes it with its
 * parents where missing, and leaves the exclusive creation of the file to CreateNewJournalFile.
 */
#include "journal/file_journal_folder.h"

#include <system_error>

#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "base/utf8_path.h"
#include "journal/journal_texts.h"
#include "journal/new_journal_file.h"
#include "places/user_folders.h"

namespace kobalist {
namespace {

std::u16string PathText(const std::filesystem::path& path) { return FromUtf8(Utf8FromPath(path)); }

}  // namespace

std::filesystem::path UserJournalFolder() { return PathFromUtf8(UserStateFolder()) / "runs"; }

std::unique_ptr<JournalFile> FileJournalFolder::CreateNew(const std::string& name) {
  const std::filesystem::path folder = folder_();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The error code is tested, not the result: create_directories returns false without an error
  // when the folder is there already.
  if (error) {
    throw OperationFailure(FailureKind::kSystemRefused,
                           journal_texts::CannotMakeFolder(PathText(folder)),
                           FromUtf8(error.message()));
  }
  return CreateNewJournalFile(folder / PathFromUtf8(name));
}

}  // namespace kobalist
