// The relay's named pipe under Wine: it admits this user's clients one after another and
// reports the relay's process, its access list names this user alone, and nothing of it stays
// once the relay has let go. Wine 8 neither refuses a second first instance of a name nor
// reports the remote-client flag, so the lock and the flag show only on Windows itself.
#include <aclapi.h>
#include <gtest/gtest.h>

#include <string>

#include "automation/chromium/devtools/file_stream_windows.h"
#include "automation/chromium/relay/relay_endpoint_windows.h"
#include "automation/chromium/windows/process_user_windows.h"

namespace kobalist::relay {
namespace {

// A name of this test run's own, so runs side by side never meet.
RelayAddress TestAddress(const char* which) {
  return RelayAddressAt(L"\\\\.\\pipe\\kobalist-browser-test-" +
                        std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::wstring(which, which + std::char_traits<char>::length(which)));
}

// The client waiting on the listener, once it is there.
UniqueHandle AcceptWaiting(RelayListener& listener) {
  EXPECT_EQ(WaitForSingleObject(listener.Waitable(), 5000), WAIT_OBJECT_0);
  return listener.Accept();
}

// What the relay's end reads, with the overlapped read its handle needs.
std::string ReadOverlapped(HANDLE pipe) {
  OVERLAPPED overlapped{};
  UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  overlapped.hEvent = done.get();
  char buffer[64];
  DWORD count = 0;
  if (!ReadFile(pipe, buffer, sizeof buffer, nullptr, &overlapped) &&
      GetLastError() != ERROR_IO_PENDING) {
    return "read failed";
  }
  if (!GetOverlappedResult(pipe, &overlapped, &count, TRUE)) return "read failed";
  return std::string(buffer, count);
}

TEST(RelayPipe, EveryClientOfThisUserGetsThroughAndLearnsTheRelaysProcess) {
  const RelayAddress address = TestAddress("clients");
  std::unique_ptr<RelayListener> listener = RelayListener::Listen(address);
  ASSERT_TRUE(listener);

  for (const char* message : {"first client", "second client"}) {
    std::optional<RelayPeer> peer = ConnectToRelay(address);
    ASSERT_TRUE(peer) << message;
    EXPECT_EQ(peer->relayPid, GetCurrentProcessId());
    UniqueHandle admitted = AcceptWaiting(*listener);
    ASSERT_TRUE(admitted.valid()) << message;
    WindowsFileStream client(peer->pipe.release());
    ASSERT_TRUE(client.WriteAll(message));
    EXPECT_EQ(ReadOverlapped(admitted.get()), message);
  }
}

TEST(RelayPipe, ItsAccessListGrantsThisUserAloneAndNothingStaysAfterTheRelay) {
  const RelayAddress address = TestAddress("access");
  {
    std::unique_ptr<RelayListener> listener = RelayListener::Listen(address);
    ASSERT_TRUE(listener);
    std::optional<RelayPeer> peer = ConnectToRelay(address);
    ASSERT_TRUE(peer);

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(peer->pipe.get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, &dacl, nullptr, &descriptor),
              ERROR_SUCCESS);
    ASSERT_NE(dacl, nullptr);
    ASSERT_EQ(dacl->AceCount, 1);
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, &ace));
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    std::optional<std::vector<BYTE>> user = ProcessUser(GetCurrentProcess());
    ASSERT_TRUE(user);
    EXPECT_TRUE(EqualSid(&allowed->SidStart, UserSid(*user)));
    LocalFree(descriptor);
  }
  EXPECT_FALSE(ConnectToRelay(address)) << "the pipe outlived its relay";
  EXPECT_TRUE(RelayListener::Listen(address)) << "the next relay could not take the name";
}

TEST(RelayPipe, AProfileKeyIsTheSameForEverySpellingOfItsFolder) {
  const std::string key = RelayKeyForProfile("C:\\Users\\seller\\Kobalist\\browser");
  for (const char* spelling :
       {"C:/Users/seller/Kobalist/browser", "c:\\users\\SELLER\\kobalist\\Browser\\",
        "C:\\Users\\seller\\Kobalist\\.\\browser"}) {
    EXPECT_EQ(RelayKeyForProfile(spelling), key) << spelling;
  }
  EXPECT_NE(RelayKeyForProfile("C:\\Users\\seller\\Kobalist\\other"), key);
}

}  // namespace
}  // namespace kobalist::relay
