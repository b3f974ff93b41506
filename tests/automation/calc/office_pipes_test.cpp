/*
 * Checks the names and sockets by which a running office is found: the pipe name derived from a
 * profile URL, the default profile's URL, and whether a socket path leads to a live listener of
 * the same user. The last test takes one socket through its states in order, from no file, to
 * bound, to listening, to another owner.
 */
#include "automation/calc/office_pipes.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "automation/calc/uno_environment.h"
#include "base/text_encoding.h"

namespace kobalist::calc {
namespace {

TEST(OfficePipesTest, NamesTheSingleInstancePipeAsTheOfficeDoes) {
  // Seen in /tmp beside an office started with this profile.
  EXPECT_EQ(SingleInstancePipeName("file:///tmp/calcprobe/profile"),
            "SingleOfficeIPC_b9f8fd5626208dd3189f2493ab888");
}

TEST(OfficePipesTest, DefaultProfileIsTheUsersLibreOfficeProfile) {
  const std::string url = ToUtf8(FromOUString(DefaultProfileUrl()));
  EXPECT_TRUE(url.starts_with("file:///")) << url;
  EXPECT_TRUE(url.ends_with("/libreoffice/4")) << url;
}

TEST(OfficePipesTest, OnlyAListeningSocketOfThisUserAccepts) {
  // The process ID keeps test processes that run at once off each other's socket file.
  const std::string path = OfficePipeSocketPath("kobalist_pipes_test_" + std::to_string(getpid()));
  EXPECT_FALSE(OwnSocketAccepts(path));

  const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The extra byte is the ending zero, so the path must be shorter than sun_path.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  EXPECT_FALSE(OwnSocketAccepts(path)) << "bound but not listening, as after a crash";
  ASSERT_EQ(listen(listening, 4), 0);
  EXPECT_TRUE(OwnSocketAccepts(path));
  if (geteuid() == 0) {
    // Root may hand the socket to another user, who alone could have made it then.
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(OwnSocketAccepts(path));
  }
  close(listening);
  // Closing a Unix socket leaves its file behind.
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace kobalist::calc
