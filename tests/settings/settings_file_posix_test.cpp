/*
 * These tests run SetINIValue on real files and judge it by what is left on disk. They arrange a
 * state through the operating system (a size limit, a mode, a link, a leftover file, killed
 * processes), save one key, then compare raw bytes or the folder's entries. The folder counts
 * matter as much as the contents, because a save can leave a temporary file beside the settings.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "settings_file_fixture.h"

namespace kobalist {
namespace {

// A write that runs out of room (a full disk, here a file size limit that even root obeys).
class FileSizeLimit {
 public:
  // The default action of SIGXFSZ ends the process. While it is ignored, a write past the limit
  // fails with an error that the save can report.
  explicit FileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limited = old_;
    // The hard limit stays as it was, so the destructor may raise the soft one again without
    // privileges.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_;
  void (*oldHandler_)(int);
};

TEST_F(SettingsFileTest, FailedWriteLeavesTheOldFileAndNoLeftovers) {
  const std::string before = "[Data]\r\nK=1\r\n; the rest of the settings\r\n";
  Put(before);
  {
    // The limit is the old file's 41 bytes. With 200 characters in place of one the new content
    // needs 240, so it cannot be written whole.
    FileSizeLimit limit(before.size());
    EXPECT_FALSE(SetINIValue(std::u16string(200, u'v'), u"K", u"Data", ini_));
  }
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Root()), {}), 1);
}

TEST_F(SettingsFileTest, WriteKeepsPermissionsAndSymbolicLinks) {
  std::filesystem::create_directory(folder_.Path("real"));
  folder_.Put("real/kobalist.ini", "[Data]\r\nK=1\r\n");
  chmod(folder_.Path("real/kobalist.ini").c_str(), 0640);
  std::filesystem::create_symlink("real/kobalist.ini", folder_.Path("kobalist.ini"));

  ASSERT_TRUE(SetINIValue(u"2", u"K", u"Data", ini_));
  EXPECT_TRUE(std::filesystem::is_symlink(folder_.Path("kobalist.ini")));
  EXPECT_EQ(folder_.Bytes("real/kobalist.ini"), "[Data]\r\nK=2\r\n");
  struct stat written;
  ASSERT_EQ(stat(folder_.Path("real/kobalist.ini").c_str(), &written), 0);
  EXPECT_EQ(written.st_mode & 07777, 0640u);
}

// By the file's mode, for every user: root, who could write any file, leaves it alone too.
TEST_F(SettingsFileTest, ReadOnlyFileIsNotReplaced) {
  for (mode_t mode : {0444, 0400, 0555, 0000}) {
    SCOPED_TRACE(mode);
    Put("[Data]\r\nK=1\r\n");
    chmod(folder_.Path("kobalist.ini").c_str(), mode);
    EXPECT_FALSE(SetINIValue(u"2", u"K", u"Data", ini_));
    // Mode 0000 would keep an ordinary user from reading the bytes back, and the next round's Put
    // from writing.
    chmod(folder_.Path("kobalist.ini").c_str(), 0644);
    EXPECT_EQ(Bytes(), "[Data]\r\nK=1\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Root()), {}), 1);
  }
}

TEST_F(SettingsFileTest, TheTemporaryFileOfASaveInARunningProgramStays) {
  // The parent process is alive while the test runs, so its id in the name marks a save still in
  // progress.
  const std::string running = "kobalist.ini." + std::to_string(getppid()) + ".0.tmp";
  folder_.Put(running, "[Data]\r\nK=in progress");
  ASSERT_TRUE(SetINIValue(u"2", u"K", u"Data", ini_));
  EXPECT_EQ(folder_.Bytes(running), "[Data]\r\nK=in progress");
}

// Saves killed in the middle of their write (kill -9, two writers on one file, the file-size
// signal) leave their temporary files; the next save removes them all, so none accumulates.
TEST_F(SettingsFileTest, SavesKilledMidWriteLeaveNothingOnceTheNextSaveIsDone) {
  Put("[Data]\r\nK=1\r\n");
  const auto saving = [&](bool sizeLimited) {
    const pid_t child = fork();
    if (child == 0) {
      if (sizeLimited) {
        // Eight bytes hold just "[Data]\r\n", so this child's write is cut off there and the
        // signal, not ignored here, ends it.
        rlimit limit{8, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      // The loop has no end, so the child never returns into the test code. Values run from 20 to
      // 69 characters.
      for (int n = 0;; ++n) SetINIValue(std::u16string(n % 50 + 20, u'v'), u"K", u"Data", ini_);
    }
    return child;
  };
  for (int round = 0; round < 30; ++round) {
    std::vector<pid_t> writers = {saving(false), saving(false)};
    if (round % 10 == 0) writers.push_back(saving(true));
    // The pause grows from 500 to 3313 microseconds over the rounds, so the kills land at
    // different points of a save.
    usleep(static_cast<useconds_t>(500 + round * 97 % 3000));
    for (const pid_t writer : writers) {
      kill(writer, SIGKILL);
      // A killed child keeps its process id until it is waited for, and would still look like an
      // existing process to the last save.
      waitpid(writer, nullptr, 0);
    }
  }
  ASSERT_TRUE(SetINIValue(u"2", u"K", u"Data", ini_));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Root())) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"kobalist.ini"});
}

}  // namespace
}  // namespace kobalist
