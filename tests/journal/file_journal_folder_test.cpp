#include "journal/file_journal_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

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
