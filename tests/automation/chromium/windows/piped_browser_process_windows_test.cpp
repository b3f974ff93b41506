#include "automation/chromium/windows/piped_browser_process_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <shellapi.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "automation/chromium/windows/command_line_windows.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "win32/module_path.h"
#include "win32/win32_text.h"

namespace kobalist {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The stand-in browser, built beside this test program.
const std::wstring kStandInBrowser = ThisProgramFolder() + L"standin-browser.exe";

// One command over the process's pipe and its reply; events before the reply are skipped.
json Call(PipedBrowserProcess& browser, int id, const std::string& method,
          const json& params = json::object()) {
  // The NUL ends the message. It can't occur inside the text, because dump() escapes control
  // characters in strings.
  const std::string text = json{{"id", id}, {"method", method}, {"params", params}}.dump() + '\0';
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(browser.ToBrowser(), text.data(), static_cast<DWORD>(text.size()), &written,
                        nullptr));
  // Kept between calls, since one read may bring bytes beyond the awaited reply; those are looked
  // at first by the next call.
  static std::string received;
  for (;;) {
    // Takes out the complete messages before reading again; a message cut off by the 4096-byte
    // buffer stays until the rest arrives.
    for (size_t end; (end = received.find('\0')) != std::string::npos;) {
      json message = json::parse(received.substr(0, end));
      received.erase(0, end + 1);
      // Events have no id and count as 0 here, so a caller's id must not be 0.
      if (message.value("id", 0) == id) return message;
    }
    char buffer[4096];
    DWORD got = 0;
    if (!ReadFile(browser.FromBrowser(), buffer, sizeof buffer, &got, nullptr) || got == 0) {
      ADD_FAILURE() << "the pipe closed before the reply to " << method;
      return {};
    }
    received.append(buffer, got);
  }
}

// True when the process ends by itself (exit code 0), not ended by force, within a while.
bool EndsByItself(HANDLE process) {
  DWORD code = 1;
  // The wait comes first because a running process has no final exit code yet. The handle needs
  // the rights to synchronize and to query the process.
  return WaitForSingleObject(process, 10000) == WAIT_OBJECT_0 &&
         GetExitCodeProcess(process, &code) && code == 0;
}

TEST(WindowsCommandLineTest, TheRuntimeSplitsItBackIntoTheSameArguments) {
  const std::vector<std::wstring> arguments = {
      L"C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe",
      L"--remote-debugging-pipe",
      L"--user-data-dir=C:\\Users\\出品者\\AppData\\Local\\Kobalist\\browser",
      L"",
      L"two words",
      L"a\"quote",
      L"trailing\\",
      L"C:\\with space\\",
      L"back\\\\\"slashes",
      L"tab\there"};
  int count = 0;
  // The array and its strings are one allocation, so they are copied into `back` before the single
  // LocalFree.
  wchar_t** split = CommandLineToArgvW(WindowsCommandLine(arguments).c_str(), &count);
  ASSERT_NE(split, nullptr);
  std::vector<std::wstring> back(split, split + count);
  LocalFree(split);
  EXPECT_THAT(back, ElementsAreArray(arguments));
}

TEST(PipedBrowserProcessTest, TheProtocolRunsOnDescriptors3And4WithTheArgumentsAsGiven) {
  const std::vector<std::wstring> arguments = {
      L"--remote-debugging-pipe", L"--user-data-dir=C:\\a folder\\プロファイル\\", L"about:blank"};
  PipedBrowserProcess browser(kStandInBrowser, arguments);

  EXPECT_EQ(Call(browser, 1, "Browser.getVersion")["result"]["product"], "StandInBrowser/1.0");
  std::vector<std::string> expected = {ToUtf8(FromWide(kStandInBrowser))};
  for (const std::wstring& argument : arguments) expected.push_back(ToUtf8(FromWide(argument)));
  EXPECT_THAT(
      Call(browser, 2, "StandIn.arguments")["result"]["arguments"].get<std::vector<std::string>>(),
      ElementsAreArray(expected));
}

TEST(PipedBrowserProcessTest, NoHandleOfOursButThePipeEndsIsInherited) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE event = CreateEventW(&inheritable, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  PipedBrowserProcess browser(kStandInBrowser, {L"--remote-debugging-pipe"});

  const json reply =
      Call(browser, 1, "StandIn.probeHandle",
           {{"handle", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(event))}});
  EXPECT_EQ(reply["result"]["open"], false);
  CloseHandle(event);
}

TEST(PipedBrowserProcessTest, TheBrowserEndsWhenThePipeClosesOrItIsToldToClose) {
  HANDLE process = nullptr;
  {
    PipedBrowserProcess browser(kStandInBrowser, {L"--remote-debugging-pipe"});
    // The copy outlives the process object, so the exit can still be observed after the scope
    // closes the pipe. With options 0 the copy gets just the listed rights: one for the wait, one
    // for the exit code.
    DuplicateHandle(GetCurrentProcess(), browser.Process(), GetCurrentProcess(), &process,
                    SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0);
  }
  EXPECT_TRUE(EndsByItself(process));
  CloseHandle(process);

  PipedBrowserProcess browser(kStandInBrowser, {L"--remote-debugging-pipe"});
  // Here the object and its pipe stay alive, so the command, not a closed pipe, is what ends the
  // browser.
  Call(browser, 1, "Browser.close");
  EXPECT_TRUE(EndsByItself(browser.Process()));
}

TEST(PipedBrowserProcessTest, AProgramThatCannotStartFailsNamingIt) {
  try {
    // The constructor itself starts the program, so the failure is thrown here, before any call
    // over the pipe.
    PipedBrowserProcess browser(L"C:\\no\\such\\msedge.exe", {L"--remote-debugging-pipe"});
    ADD_FAILURE() << "started";
  } catch (const OperationFailure& failure) {
    EXPECT_THAT(failure.what(), ::testing::HasSubstr("C:\\no\\such\\msedge.exe"));
    EXPECT_EQ(failure.kind(), FailureKind::kSystemRefused);
  }
}

}  // namespace
}  // namespace kobalist
