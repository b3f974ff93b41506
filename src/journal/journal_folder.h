#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kobalist {

// One journal file, open for appending.
class JournalFile {
 public:
  virtual ~JournalFile() = default;
  // Appends the bytes and hands them to the system before it returns, so that they outlive a
  // crash of the program. Throws OperationFailure.
  virtual void Append(std::string_view bytes) = 0;
};

// The folder that holds the journal files, one per run.
class JournalFolder {
 public:
  virtual ~JournalFolder() = default;
  // A new, empty file of that name (UTF-8), the folder made first where it is missing;
  // nullptr when a file of that name is there already. Throws OperationFailure when the
  // folder or the file cannot be made.
  virtual std::unique_ptr<JournalFile> CreateNew(const std::string& name) = 0;
};

}  // namespace kobalist
