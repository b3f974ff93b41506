/*
 * Checks SetINIValue against things that POSIX lets a test arrange: a write that fails part-way,
 * file modes, symbolic links and a temporary file named after a running process. The tests compare
 * the file's bytes afterwards, and count the folder's entries where a leftover could remain.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "settings_file_fixture.h"

namespace kobalist {
namespace {

// A write that runs out of room (a full disk, here a file size limit that even root obeys).
class FileSizeLimit {
 public:
  // SIGXFSZ would end the process by default. Ignored, it lets a write past the limit fail with an
  // error that SetINIValue can report.
  explicit FileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limited = old_;
    // Only the soft limit drops, since a process without privileges could not raise the hard one
    // again in the destructor.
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
    // The old contents are 41 bytes and just fit, while the new ones need 240. The limit ends with
    // this block, before the checks.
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
    // Without this, a user other than root could not read the file back under mode 0000, nor write
    // it in the next round.
    chmod(folder_.Path("kobalist.ini").c_str(), 0644);
    EXPECT_EQ(Bytes(), "[Data]\r\nK=1\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Root()), {}), 1);
  }
}

TEST_F(SettingsFileTest, TheTemporaryFileOfASaveInARunningProgramStays) {
  // The parent process is running during the test, so a temporary file with its id counts as a
  // save in progress.
  const std::string running = "kobalist.ini." + std::to_string(getppid()) + ".0.tmp";
  folder_.Put(running, "[Data]\r\nK=in progress");
  ASSERT_TRUE(SetINIValue(u"2", u"K", u"Data", ini_));
  EXPECT_EQ(folder_.Bytes(running), "[Data]\r\nK=in progress");
}

}  // namespace
}  // namespace kobalist
