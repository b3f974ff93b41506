#include "journal/file_journal_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "tests/settings/settings_test_folder.h"

namespace kobalist {
namespace {

using ::testing::HasSubstr;

TEST(FileJournalFolderTest, MakesTheFolderAndNewFilesWhoseLinesAreOnDiskAtOnce) {
  SettingsTestFolder scratch;
  FileJournalFolder journals([&] { return scratch.Path("state") / "kobalist" / "runs"; });

  std::unique_ptr<JournalFile> file = journals.CreateNew("20261222-154001.csv");
  ASSERT_TRUE(file);
  file->Append("one\r\n");
  file->Append("二\r\n");
  // Read while the file is still open: what was appended has reached the system.
  EXPECT_EQ(scratch.Bytes("state/kobalist/runs/20261222-154001.csv"), "one\r\n二\r\n");
  EXPECT_EQ(journals.CreateNew("20261222-154001.csv"), nullptr) << "an existing file is kept";
  EXPECT_EQ(scratch.Bytes("state/kobalist/runs/20261222-154001.csv"), "one\r\n二\r\n");
}

// Two programs starting a run in the same second reach for the same name at once (threads
// here, which meet in the file system as programs do): one gets the file, the others learn
// it is taken, so no two runs write into one file.
TEST(FileJournalFolderTest, OnlyOneOfTheStartsRacingForANameGetsTheFile) {
  SettingsTestFolder scratch;
  FileJournalFolder journals([&] { return scratch.Path("runs"); });
  constexpr int kRaces = 200;
  constexpr int kStarts = 4;
  for (int race = 0; race < kRaces; ++race) {
    const std::string name = "20261222-1540" + std::to_string(race) + ".csv";
    // A spinning start rather than std::latch, whose wake-up GCC 12's library can miss on
    // Windows, leaving a start waiting for good.
    std::atomic<bool> go{false};
    std::atomic<int> created{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> starts;
    starts.reserve(kStarts);
    for (int start = 0; start < kStarts; ++start) {
      starts.emplace_back([&] {
        while (!go) std::this_thread::yield();
        try {
          if (journals.CreateNew(name)) ++created;
        } catch (const OperationFailure&) {
          ++failed;
        }
      });
    }
    go = true;
    for (std::thread& start : starts) start.join();
    ASSERT_EQ(failed, 0) << name;
    ASSERT_EQ(created, 1) << name << " went to " << created << " runs";
  }
}

// A regular file where a folder should be stops root as well as anyone else.
TEST(FileJournalFolderTest, AFolderThatCannotBeMadeFailsNamingIt) {
  SettingsTestFolder scratch;
  scratch.Put("state", "not a folder");
  FileJournalFolder journals([&] { return scratch.Path("state") / "runs"; });
  try {
    journals.CreateNew("20261222-154001.csv");
    FAIL() << "no failure";
  } catch (const OperationFailure& failure) {
    EXPECT_THAT(ToUtf8(failure.Description()), HasSubstr("runs"));
  }
}

TEST(FileJournalFolderTest, AFolderThePlatformCannotNameFailsThatRunOnly) {
  int lookups = 0;
  FileJournalFolder journals([&]() -> std::filesystem::path {
    ++lookups;
    throw OperationFailure(FailureKind::kSystemRefused, u"利用者のフォルダーが分かりません");
  });
  EXPECT_THROW(journals.CreateNew("a.csv"), OperationFailure);
  EXPECT_THROW(journals.CreateNew("b.csv"), OperationFailure);
  EXPECT_EQ(lookups, 2);
}

}  // namespace
}  // namespace kobalist
