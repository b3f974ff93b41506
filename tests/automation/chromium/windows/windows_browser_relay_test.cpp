// kobalist-browser-relay.exe itself under Wine, over the stand-in browser: its answer, clients
// one after another reaching the one browser it started, and each way it ends, none leaving
// a browser behind. Wine 8 does not refuse a second first instance of a pipe name, so a
// second relay for a name answers "running" only on Windows itself; it is not run here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "automation/chromium/devtools/devtools_connection.h"
#include "automation/chromium/devtools/file_stream_windows.h"
#include "automation/chromium/relay/relay_endpoint_windows.h"
#include "automation/chromium/windows/command_line_windows.h"
#include "automation/chromium/windows/piped_browser_process_windows.h"
#include "base/text_encoding.h"
#include "tests/support/temp_dir.h"
#include "win32/module_path.h"
#include "win32/unique_handle.h"
#include "win32/win32_text.h"

namespace kobalist::relay {
namespace {

using nlohmann::json;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::wstring kStandInBrowser = ThisProgramFolder() + L"standin-browser.exe";

// A pipe name of this test run's own, so runs side by side never meet.
std::wstring TestPipeName(const wchar_t* which) {
  return L"\\\\.\\pipe\\kobalist-browser-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         which;
}

bool EndsWithin(HANDLE process, DWORD milliseconds) {
  return WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0;
}

// A relay this test started, its answer read to the end of its standard output; ended by
// force if it is still running when this goes.
class RelayProgram {
 public:
  explicit RelayProgram(const std::vector<std::wstring>& arguments) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE answerRead = nullptr;
    HANDLE answerWrite = nullptr;
    EXPECT_TRUE(CreatePipe(&answerRead, &answerWrite, &inheritable, 0));
    SetHandleInformation(answerRead, HANDLE_FLAG_INHERIT, 0);
    UniqueHandle reading(answerRead);
    UniqueHandle writing(answerWrite);

    std::vector<std::wstring> line{ThisProgramFolder() + L"kobalist-browser-relay.exe"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    std::wstring commandLine = WindowsCommandLine(line);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writing.get();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    EXPECT_TRUE(CreateProcessW(line[0].c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                               nullptr, nullptr, &startup, &started))
        << ToUtf8(SystemErrorText(GetLastError()));
    CloseHandle(started.hThread);
    process_ = UniqueHandle(started.hProcess);
    writing.Reset();
    answer_ = ReadToEnd(reading.get());
  }
  ~RelayProgram() {
    if (process_.valid() && !EndsWithin(process_.get(), 0)) {
      TerminateProcess(process_.get(), 1);
      EndsWithin(process_.get(), 10000);
    }
  }
  RelayProgram(const RelayProgram&) = delete;
  RelayProgram& operator=(const RelayProgram&) = delete;

  // The answer's line without its line end; what the relay wrote when no end came in time.
  const std::string& Answer() const { return answer_; }
  HANDLE Process() const { return process_.get(); }

 private:
  // Everything written up to the pipe's end, which comes once no process holds its writing
  // end: the relay must close it after answering, and its browser must never get it.
  static std::string ReadToEnd(HANDLE pipe) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      DWORD waiting = 0;
      if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) {
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
      }
      if (waiting == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      std::string buffer(waiting, '\0');
      DWORD count = 0;
      if (!ReadFile(pipe, buffer.data(), waiting, &count, nullptr)) break;
      text.append(buffer, 0, count);
    }
    return text + " (its standard output did not end)";
  }

  UniqueHandle process_;
  std::string answer_;
};

// The relay for the pipe name, ending with this test program, its browser the stand-in.
std::unique_ptr<RelayProgram> StartRelay(const std::wstring& pipeName,
                                         const std::vector<std::wstring>& browserArguments = {},
                                         const std::wstring& browser = kStandInBrowser,
                                         DWORD endWith = GetCurrentProcessId()) {
  std::vector<std::wstring> arguments{L"--end-with-process", std::to_wstring(endWith), pipeName,
                                      L"--", browser};
  arguments.insert(arguments.end(), browserArguments.begin(), browserArguments.end());
  return std::make_unique<RelayProgram>(arguments);
}

// One program's connection through the relay, keeping the events it is sent.
struct Client {
  explicit Client(const std::wstring& pipeName)
      : peer(ConnectToRelay(RelayAddressAt(pipeName))),
        connection(std::make_unique<WindowsFileStream>(peer ? peer->pipe.release() : nullptr),
                   {"Target.targetCreated", "Page.loadEventFired"},
                   [this](const json& event) { events.push_back(event); }) {}

  std::optional<RelayPeer> peer;
  std::vector<json> events;
  DevToolsConnection connection;
};

DWORD BrowserProcessId(Client& client) {
  const json info = client.connection.Call("SystemInfo.getProcessInfo");
  return info["processInfo"][0].value("id", DWORD{0});
}

std::vector<std::string> OpenTabs(Client& client) {
  const json targets = client.connection.Call("Target.getTargets");
  std::vector<std::string> tabs;
  for (const json& info : targets["targetInfos"]) tabs.push_back(info.value("targetId", ""));
  return tabs;
}

// The targets of the events of that method, in order.
std::vector<std::string> EventTargets(const std::vector<json>& events, const std::string& method) {
  std::vector<std::string> targets;
  for (const json& event : events) {
    if (event.value("method", "") == method) {
      targets.push_back(event["params"]["targetInfo"].value("targetId", ""));
    }
  }
  return targets;
}

UniqueHandle OpenToWait(DWORD processId) {
  UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  EXPECT_TRUE(process.valid()) << "process " << processId;
  return process;
}

// The relay's browser, asked by a client that then leaves.
UniqueHandle BrowserOf(const std::wstring& pipeName) {
  Client client(pipeName);
  if (!client.peer) {
    ADD_FAILURE() << "no relay answers";
    return {};
  }
  return OpenToWait(BrowserProcessId(client));
}

TEST(WindowsBrowserRelay, ClientsOneAfterAnotherDriveTheOneBrowserItStarted) {
  // The browser's path and its arguments as the relay got them, whatever their characters.
  testing::TempDir folder;
  const std::filesystem::path browserFolder = folder.Path() / L"ブラウザ";
  std::filesystem::create_directory(browserFolder);
  const std::filesystem::path browser = browserFolder / L"standin-browser.exe";
  std::filesystem::copy_file(kStandInBrowser, browser);
  const std::wstring profile =
      L"--user-data-dir=" + (folder.Path() / L"出品者 プロファイル").wstring();
  const std::wstring pipeName = TestPipeName(L"clients");

  std::unique_ptr<RelayProgram> relay =
      StartRelay(pipeName, {L"--remote-debugging-pipe", profile}, browser.wstring());
  ASSERT_EQ(relay->Answer(), "ready");

  std::string tab;
  DWORD browserProcess = 0;
  {
    Client first(pipeName);
    ASSERT_TRUE(first.peer);
    EXPECT_EQ(first.peer->relayPid, GetProcessId(relay->Process()));
    EXPECT_EQ(first.connection.Call("Browser.getVersion").value("product", ""),
              "StandInBrowser/1.0");
    EXPECT_EQ(first.connection.Call("StandIn.arguments")["arguments"],
              json({ToUtf8(FromWide(browser.wstring())), "--remote-debugging-pipe",
                    ToUtf8(FromWide(profile))}));
    browserProcess = BrowserProcessId(first);

    tab = first.connection.Call("Target.createTarget", {{"url", "about:blank"}})["targetId"];
    const std::string session =
        first.connection.Call("Target.attachToTarget", {{"targetId", tab}})["sessionId"];
    first.connection.Call("Page.navigate", {{"url", "http://127.0.0.1/item"}}, session);
    first.connection.WaitUntil(
        [&] {
          return !first.events.empty() &&
                 first.events.back().value("method", "") == "Page.loadEventFired";
        },
        std::chrono::seconds(30), "Page.loadEventFired");
    EXPECT_EQ(first.events.back().value("sessionId", ""), session);
    EXPECT_THAT(EventTargets(first.events, "Target.targetCreated"), Contains(tab));
  }

  Client second(pipeName);
  ASSERT_TRUE(second.peer) << "the relay did not outlive its first client";
  EXPECT_EQ(BrowserProcessId(second), browserProcess);
  EXPECT_THAT(OpenTabs(second), Contains(tab)) << "the second client found another browser";
}

// The relay's writes to a client are its own, each under way apart: a client that sends and
// never reads leaves its replies queued in the relay, and another client is served meanwhile.
TEST(WindowsBrowserRelay, AClientThatDoesNotReadHoldsUpNoOtherClient) {
  const std::wstring pipeName = TestPipeName(L"not-reading");
  // Every StandIn.arguments reply carries this argument: far more than the pipes hold.
  std::unique_ptr<RelayProgram> relay = StartRelay(pipeName, {std::wstring(30000, L'x')});
  ASSERT_EQ(relay->Answer(), "ready");

  std::optional<RelayPeer> deaf = ConnectToRelay(RelayAddressAt(pipeName));
  ASSERT_TRUE(deaf);
  std::string commands;
  for (int id = 1; id <= 100; ++id) {
    commands += json{{"id", id}, {"method", "StandIn.arguments"}}.dump() + '\0';
  }
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(deaf->pipe.get(), commands.data(), static_cast<DWORD>(commands.size()),
                        &written, nullptr));

  // Asked on a thread of its own: were the relay stuck, ending it ends the wait.
  auto served = std::async(std::launch::async, [&pipeName] {
    Client other(pipeName);
    return other.connection.Call("Browser.getVersion").value("product", "");
  });
  if (served.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the other client was not served";
    TerminateProcess(relay->Process(), 1);
  }
  try {
    EXPECT_EQ(served.get(), "StandInBrowser/1.0");
  } catch (const std::exception& failure) {
    ADD_FAILURE() << failure.what();
  }
}

TEST(WindowsBrowserRelay, ItEndsWithItsBrowser) {
  const std::wstring pipeName = TestPipeName(L"browser-end");
  std::unique_ptr<RelayProgram> relay = StartRelay(pipeName);
  ASSERT_EQ(relay->Answer(), "ready");
  Client client(pipeName);
  ASSERT_TRUE(client.peer);
  client.connection.Post("Browser.close", json::object());
  EXPECT_TRUE(EndsWithin(relay->Process(), 10000));
  EXPECT_FALSE(ConnectToRelay(RelayAddressAt(pipeName))) << "its pipe outlived it";
}

// A program that quits the browser posts its close and lets go of the pipe at once: the
// bytes that came in with the pipe's end still reach the browser.
TEST(WindowsBrowserRelay, ACommandSentJustBeforeItsClientLeftStillReachesTheBrowser) {
  for (int repeat = 0; repeat < 5; ++repeat) {
    SCOPED_TRACE("repeat " + std::to_string(repeat));
    const std::wstring pipeName = TestPipeName(L"last-words");
    std::unique_ptr<RelayProgram> relay = StartRelay(pipeName);
    ASSERT_EQ(relay->Answer(), "ready");
    UniqueHandle browser;
    {
      Client client(pipeName);
      ASSERT_TRUE(client.peer);
      browser = OpenToWait(BrowserProcessId(client));
      client.connection.Post("Browser.close", json::object());
    }
    EXPECT_TRUE(EndsWithin(browser.get(), 5000)) << "the close was lost";
    EXPECT_TRUE(EndsWithin(relay->Process(), 5000));
  }
}

TEST(WindowsBrowserRelay, ItEndsWithTheProcessItWasToEndWithAndSoDoesItsBrowser) {
  const std::wstring pipeName = TestPipeName(L"watched");
  auto watched =
      std::make_unique<PipedBrowserProcess>(kStandInBrowser, std::vector<std::wstring>{});
  std::unique_ptr<RelayProgram> relay =
      StartRelay(pipeName, {}, kStandInBrowser, watched->ProcessId());
  ASSERT_EQ(relay->Answer(), "ready");
  UniqueHandle browser = BrowserOf(pipeName);

  watched.reset();
  EXPECT_TRUE(EndsWithin(relay->Process(), 10000));
  EXPECT_TRUE(EndsWithin(browser.get(), 10000));
}

// With no page left and no program connected the browser would run on windowless, out of
// the user's reach: the relay closes it, and so ends; a program still connected keeps both.
TEST(WindowsBrowserRelay, ItClosesTheBrowserOnceItsLastPageClosedAndNoClientIsLeft) {
  const std::wstring pipeName = TestPipeName(L"idle");
  std::unique_ptr<RelayProgram> relay = StartRelay(pipeName);
  ASSERT_EQ(relay->Answer(), "ready");
  UniqueHandle browser;
  {
    Client client(pipeName);
    ASSERT_TRUE(client.peer);
    browser = OpenToWait(BrowserProcessId(client));
    for (const std::string& tab : OpenTabs(client)) {
      client.connection.Call("Target.closeTarget", {{"targetId", tab}});
    }
    EXPECT_THAT(OpenTabs(client), ::testing::IsEmpty());
    EXPECT_FALSE(EndsWithin(relay->Process(), 500)) << "it closed a browser still in use";
  }
  EXPECT_TRUE(EndsWithin(browser.get(), 10000));
  EXPECT_TRUE(EndsWithin(relay->Process(), 10000));
}

TEST(WindowsBrowserRelay, AKilledRelayLeavesNoBrowserBehind) {
  const std::wstring pipeName = TestPipeName(L"killed");
  std::unique_ptr<RelayProgram> relay = StartRelay(pipeName);
  ASSERT_EQ(relay->Answer(), "ready");
  UniqueHandle browser = BrowserOf(pipeName);
  ASSERT_TRUE(TerminateProcess(relay->Process(), 1));
  EXPECT_TRUE(EndsWithin(browser.get(), 10000));
}

TEST(WindowsBrowserRelay, WhatItCannotDoItAnswersAsFailedWithTheReason) {
  const std::wstring name = TestPipeName(L"failed");
  const std::wstring missing = L"C:\\no\\such\\ブラウザ.exe";
  struct Case {
    std::vector<std::wstring> arguments;
    std::string reason;
  };
  const Case cases[] = {
      {{}, "usage: "},
      {{name}, "usage: "},
      {{name, L"--"}, "usage: "},
      {{name, L"-", kStandInBrowser}, "usage: "},
      {{L"--end-with-process", L"12x", name, L"--", kStandInBrowser}, "usage: "},
      {{L"--end-with-process", L"0", name, L"--", kStandInBrowser}, "usage: "},
      {{L"--end-with-process", L"4000000000", name, L"--", kStandInBrowser}, "4000000000"},
      {{name, L"--", missing}, ToUtf8(FromWide(missing))},
  };
  for (const Case& given : cases) {
    const std::string line = ToUtf8(FromWide(WindowsCommandLine(given.arguments)));
    RelayProgram relay(given.arguments);
    EXPECT_THAT(relay.Answer(), StartsWith("failed: ")) << line;
    EXPECT_THAT(relay.Answer(), HasSubstr(given.reason)) << line;
    EXPECT_TRUE(EndsWithin(relay.Process(), 10000)) << line;
  }
}

}  // namespace
}  // namespace kobalist::relay
