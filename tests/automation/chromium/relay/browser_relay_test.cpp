// kobalist-browser-relay itself, on real sockets: who it admits, how it frames and routes
// what several clients send, and its lock against a second relay and a stale socket. Its
// browser here is an echo (sh running cat from descriptor 3 to 4), so every command comes
// back as its own reply.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "automation/chromium/browser_relay_client.h"
#include "automation/chromium/relay/nul_frames.h"
#include "automation/chromium/relay/process_end_posix.h"
#include "automation/chromium/relay/relay_endpoint_posix.h"
#include "automation/chromium/relay/relay_texts.h"
#include "base/operation_failure.h"
#include "tests/support/failure_text.h"
#include "tests/support/temp_dir.h"

namespace kobalist::relay {
namespace {

using nlohmann::json;
using testing::FailureText;
using ::testing::HasSubstr;
using testing::TempDir;

constexpr uid_t kNobody = 65534;

// A relay this test started, as its direct child, ended by its process id.
class RelayProcess {
 public:
  // Runs the relay on socketPath, as the user runAs when given (root only), to end with
  // the process endWith (this test program unless given).
  explicit RelayProcess(const std::string& socketPath, std::optional<uid_t> runAs = {},
                        pid_t endWith = getpid()) {
    int answer[2];
    EXPECT_EQ(pipe2(answer, O_CLOEXEC), 0);
    const std::string relay = RelayExecutable();
    const std::string self = std::to_string(endWith);
    pid_ = fork();
    if (pid_ == 0) {
      if (runAs && (setgid(*runAs) != 0 || setuid(*runAs) != 0)) _exit(126);
      dup2(answer[1], STDOUT_FILENO);
      execl(relay.c_str(), relay.c_str(), "--end-with-process", self.c_str(), socketPath.c_str(),
            "--", "/bin/sh", "-c", "exec cat <&3 >&4", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(answer[1]);
    char buffer[512];
    ssize_t count;
    while ((count = read(answer[0], buffer, sizeof buffer)) > 0) answer_.append(buffer, count);
    close(answer[0]);
    if (!answer_.empty() && answer_.back() == '\n') answer_.pop_back();
  }
  ~RelayProcess() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  RelayProcess(const RelayProcess&) = delete;
  RelayProcess& operator=(const RelayProcess&) = delete;

  const std::string& Answer() const { return answer_; }
  pid_t Pid() const { return pid_; }
  // Ends the relay as a crash would: nothing of it is cleaned up.
  void Crash() const {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
  std::string answer_;
};

// One client's end: whole messages in and out, every wait bounded.
class Client {
 public:
  explicit Client(RelayPeer peer) : peer_(std::move(peer)) {}

  void SendBytes(const std::string& bytes) const {
    ASSERT_EQ(send(peer_.socket.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  void Send(const json& message) const { SendBytes(NulFrame(message.dump())); }
  // The next message; nullopt when the relay closed the connection or sent nothing in time.
  std::optional<std::string> Receive() {
    for (;;) {
      if (auto message = reader_.Next()) return std::string(*message);
      pollfd readable{peer_.socket.get(), POLLIN, 0};
      if (poll(&readable, 1, 10000) <= 0) return std::nullopt;
      char buffer[65536];
      const ssize_t count = recv(peer_.socket.get(), buffer, sizeof buffer, 0);
      if (count <= 0) return std::nullopt;
      reader_.Append(buffer, static_cast<size_t>(count));
    }
  }
  pid_t RelayPid() const { return peer_.relayPid; }

 private:
  RelayPeer peer_;
  NulFrameReader reader_;
};

Client Connect(const std::string& socketPath) {
  std::optional<RelayPeer> peer = ConnectToRelay(RelayAddressAt(socketPath));
  EXPECT_TRUE(peer.has_value()) << socketPath;
  return Client(peer ? std::move(*peer) : RelayPeer{});
}

class BrowserRelayTest : public ::testing::Test {
 protected:
  std::string Socket() const { return (folder_.Path() / "relay.sock").string(); }

  TempDir folder_;
};

TEST_F(BrowserRelayTest, EveryClientGetsItsOwnRepliesWhateverPiecesTheBytesCameIn) {
  RelayProcess relay(Socket());
  ASSERT_EQ(relay.Answer(), "ready");
  Client first = Connect(Socket());
  Client second = Connect(Socket());
  EXPECT_EQ(first.RelayPid(), relay.Pid());

  // Three commands in one write, then a large one byte by byte in pieces; the second
  // client uses the same ids meanwhile.
  const json big = {
      {"id", 4}, {"method", "Page.big"}, {"params", {{"x", std::string(300000, 'y')}}}};
  first.SendBytes(
      NulFrame(json{{"id", 1}, {"method", "A"}}.dump()) +
      NulFrame(json{{"id", 2}, {"method", "B"}}.dump()) +
      NulFrame(json{{"id", 3}, {"method", "C"}, {"sessionId", ""}}.dump()).substr(0, 9));
  second.Send({{"id", 1}, {"method", "Z"}});
  const std::string rest =
      NulFrame(json{{"id", 3}, {"method", "C"}}.dump()).substr(9) + NulFrame(big.dump());
  for (size_t at = 0; at < rest.size(); at += 7777) first.SendBytes(rest.substr(at, 7777));

  EXPECT_EQ(second.Receive(), json({{"id", 1}, {"method", "Z"}}).dump());
  EXPECT_EQ(first.Receive(), json({{"id", 1}, {"method", "A"}}).dump());
  EXPECT_EQ(first.Receive(), json({{"id", 2}, {"method", "B"}}).dump());
  EXPECT_EQ(first.Receive(), json({{"id", 3}, {"method", "C"}}).dump());
  EXPECT_EQ(first.Receive(), big.dump());
}

TEST_F(BrowserRelayTest, AClientSendingWhatIsNoCommandIsDisconnectedAndTheOthersGoOn) {
  RelayProcess relay(Socket());
  ASSERT_EQ(relay.Answer(), "ready");
  Client wrong = Connect(Socket());
  Client right = Connect(Socket());
  wrong.SendBytes(NulFrame("{\"method\":\"no id\"}"));
  EXPECT_EQ(wrong.Receive(), std::nullopt);
  right.Send({{"id", 9}, {"method", "Still"}});
  EXPECT_EQ(right.Receive(), json({{"id", 9}, {"method", "Still"}}).dump());
}

TEST_F(BrowserRelayTest, ASecondRelayDefersToTheFirstAndAStaleSocketIsReplaced) {
  auto first = std::make_unique<RelayProcess>(Socket());
  ASSERT_EQ(first->Answer(), "ready");
  EXPECT_EQ(RelayProcess(Socket()).Answer(), "running");
  Connect(Socket());

  first->Crash();
  ASSERT_TRUE(std::filesystem::exists(Socket())) << "a crash leaves the socket behind";
  EXPECT_FALSE(ConnectToRelay(RelayAddressAt(Socket())).has_value());

  RelayProcess next(Socket());
  ASSERT_EQ(next.Answer(), "ready");
  Client client = Connect(Socket());
  client.Send({{"id", 1}, {"method", "Again"}});
  EXPECT_EQ(client.Receive(), json({{"id", 1}, {"method", "Again"}}).dump());
}

// The safety net of tests and the demo: their browsers end with them however they end.
TEST_F(BrowserRelayTest, TheRelayEndsWithTheProcessItWasToEndWith) {
  const pid_t program = fork();
  if (program == 0) {
    pause();
    _exit(0);
  }
  RelayProcess relay(Socket(), std::nullopt, program);
  ASSERT_EQ(relay.Answer(), "ready");
  Client client = Connect(Socket());
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  EXPECT_EQ(client.Receive(), std::nullopt);
  EXPECT_TRUE(WaitForProcessEnd(relay.Pid(), 10000));
  EXPECT_FALSE(std::filesystem::exists(Socket()));
}

TEST_F(BrowserRelayTest, AFolderOpenToOthersIsRefusedOnBothSides) {
  for (mode_t mode : {0750, 0705, 0777}) {
    ASSERT_EQ(chmod(folder_.Path().c_str(), mode), 0);
    RelayProcess relay(Socket());
    EXPECT_THAT(relay.Answer(), HasSubstr("failed: ")) << std::oct << mode;
    EXPECT_THAT(relay.Answer(), HasSubstr(relay_texts::kOpenToOthers)) << std::oct << mode;
    EXPECT_THAT(FailureText([&] { ConnectToRelay(RelayAddressAt(Socket())); }),
                HasSubstr(relay_texts::kOpenToOthers));
  }
}

// A relay of another user (nobody) in that user's private folder, which only root can
// enter: root's connection is refused by the relay (its credentials are not the relay's
// user), and the program's side refuses that user's folder before it connects.
TEST_F(BrowserRelayTest, ARelayAdmitsOnlyItsOwnUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a relay as another user";
  ASSERT_EQ(chmod(folder_.Path().c_str(), 0711), 0);
  const std::filesystem::path foreign = folder_.Path() / "nobody";
  ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
  ASSERT_EQ(chown(foreign.c_str(), kNobody, kNobody), 0);
  const std::string socketPath = (foreign / "relay.sock").string();
  RelayProcess relay(socketPath, kNobody);
  ASSERT_EQ(relay.Answer(), "ready");

  EXPECT_THAT(FailureText([&] { ConnectToRelay(RelayAddressAt(socketPath)); }),
              HasSubstr(relay_texts::OwnedBy("nobody")));

  const int raw = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string command = NulFrame(json{{"id", 1}, {"method", "A"}}.dump());
  send(raw, command.data(), command.size(), MSG_NOSIGNAL);
  pollfd readable{raw, POLLIN, 0};
  ASSERT_EQ(poll(&readable, 1, 10000), 1);
  char byte;
  // Closed unanswered: an end of stream, or a reset for the command it never read.
  EXPECT_LE(recv(raw, &byte, 1, 0), 0) << "the relay answered a foreign user";
  close(raw);
}

}  // namespace
}  // namespace kobalist::relay
