// The DevTools connection over Windows handles: the stand-in browser's descriptors 3 and 4,
// read and written through WindowsFileStream.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "automation/chromium/devtools/devtools_connection.h"
#include "automation/chromium/devtools/file_stream_windows.h"
#include "automation/chromium/windows/piped_browser_process_windows.h"
#include "base/operation_failure.h"
#include "win32/module_path.h"

namespace kobalist {
namespace {

using nlohmann::json;

// The copy has the same access and is not inheritable. The process object and the connection's
// stream so each hold a handle of their own to the same pipe end.
HANDLE Duplicate(HANDLE handle) {
  HANDLE copy = nullptr;
  EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS));
  return copy;
}

// A stand-in browser and a connection on copies of its pipe ends; the events it hands on are
// kept in order.
struct ConnectedBrowser {
  // Member order matters: the connection is built from the process's pipe ends and its callback
  // writes to the event list, so both must exist before it and outlive it. The callback captures
  // `this`, so the object must stay where it was built.
  PipedBrowserProcess process{ThisProgramFolder() + L"standin-browser.exe",
                              {L"--remote-debugging-pipe"}};
  std::vector<json> events;
  DevToolsConnection connection{
      std::make_unique<WindowsFileStream>(Duplicate(process.FromBrowser()),
                                          Duplicate(process.ToBrowser())),
      {"Page.loadEventFired", "Target.targetCreated"},
      [this](const json& event) { events.push_back(event); }};
};

TEST(DevToolsOverHandles, CallsGetTheirRepliesAndErrorsAndSessionEventsArriveInOrder) {
  ConnectedBrowser browser;
  EXPECT_EQ(browser.connection.Call("Browser.getVersion").value("product", ""),
            "StandInBrowser/1.0");

  // TryCall hands the browser's refusal back in `error`, so the text can be compared without
  // catching an exception.
  const DevToolsConnection::Reply refused =
      browser.connection.TryCall("Target.attachToTarget", {{"targetId", "NO-SUCH-TAB"}});
  EXPECT_EQ(refused.error, "No target with given id found");

  const std::string tab =
      browser.connection.Call("Target.createTarget", {{"url", "about:blank"}})["targetId"];
  const std::string session =
      browser.connection.Call("Target.attachToTarget", {{"targetId", tab}})["sessionId"];
  bool navigated = false;
  // Post takes a callback for the reply, which here just sets a flag; the wait below is what sees
  // it set.
  browser.connection.Post("Page.navigate", {{"url", "http://127.0.0.1/item"}}, session,
                          [&](const json& reply) { navigated = reply.contains("result"); });
  browser.connection.WaitUntil([&] { return navigated && browser.events.size() == 2; },
                               std::chrono::seconds(30), "Page.loadEventFired");
  EXPECT_EQ(browser.events[0].value("method", ""), "Target.targetCreated");
  EXPECT_EQ(browser.events[1].value("method", ""), "Page.loadEventFired");
  // The load event carries the id of the session that navigated, which ties it to the new tab.
  EXPECT_EQ(browser.events[1].value("sessionId", ""), session);
  // Both directions were counted: every byte of every message.
  EXPECT_GT(browser.connection.traffic().bytesReceived, browser.connection.traffic().bytesSent);
}

TEST(DevToolsOverHandles, TheBrowserEndingItsPipeEndsTheConnection) {
  ConnectedBrowser browser;
  browser.connection.Call("Browser.close");
  try {
    browser.connection.Call("Browser.getVersion");
    FAIL() << "a call after the browser closed its pipe succeeded";
  } catch (const OperationFailure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::kApplicationGone) << failure.what();
  }
  EXPECT_FALSE(browser.connection.IsOpen());
}

}  // namespace
}  // namespace kobalist
