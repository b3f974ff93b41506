#pragma once

#include <filesystem>
#include <functional>

#include "journal/journal_folder.h"

namespace kobalist {

// The journal files in a folder of the file system, made with its parents at the first run.
class FileJournalFolder : public JournalFolder {
 public:
  // Says where the folder is, at every run; may throw OperationFailure, which then fails
  // that run's journal.
  using Lookup = std::function<std::filesystem::path()>;

  explicit FileJournalFolder(Lookup folder) : folder_(std::move(folder)) {}

  std::unique_ptr<JournalFile> CreateNew(const std::string& name) override;

 private:
  Lookup folder_;
};

// "runs" in the user's state folder of the platform.
std::filesystem::path UserJournalFolder();

}  // namespace kobalist
