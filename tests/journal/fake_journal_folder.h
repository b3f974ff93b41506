#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/operation_failure.h"
#include "journal/journal_clock.h"
#include "journal/journal_folder.h"

namespace kobalist::testing {

// Journal files kept in memory: each append lands in `files` at once, as a flushed write
// reaches the system. Failures come on demand.
class FakeJournalFolder : public JournalFolder {
 public:
  std::map<std::string, std::string> files;
  std::optional<std::u16string> createFailure;  // CreateNew throws with it
  int appendsLeft = -1;                         // then Append throws; -1 for never
  int appends = 0;

  std::unique_ptr<JournalFile> CreateNew(const std::string& name) override {
    if (createFailure) throw OperationFailure(FailureKind::kSystemRefused, *createFailure);
    if (files.contains(name)) return nullptr;
    files[name];
    return std::make_unique<File>(*this, name);
  }

 private:
  class File : public JournalFile {
   public:
    File(FakeJournalFolder& folder, std::string name) : folder_(folder), name_(std::move(name)) {}
    void Append(std::string_view bytes) override {
      ++folder_.appends;
      if (folder_.appendsLeft == 0)
        throw OperationFailure(FailureKind::kSystemRefused, u"ディスクがいっぱいです");
      if (folder_.appendsLeft > 0) --folder_.appendsLeft;
      folder_.files[name_] += bytes;
    }

   private:
    FakeJournalFolder& folder_;
    std::string name_;
  };
};

class FakeJournalClock : public JournalClock {
 public:
  LocalTime now{2026, 12, 22, 15, 40, 1};
  LocalTime Now() override { return now; }
};

}  // namespace kobalist::testing
