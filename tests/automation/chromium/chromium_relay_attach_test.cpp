// The browser outlives the program's connection: on real headless Chromium, a later
// connection on the same profile (and one made while the first still lives, as a second
// program would) reaches the same browser through its relay, finds the marketplace
// window by its address and works in it.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>

#include "automation/browser_binding.h"
#include "automation/chromium/chromium_browser.h"
#include "automation/chromium/devtools/devtools_connection.h"
#include "automation/chromium/devtools/file_stream_posix.h"
#include "automation/chromium/relay/chromium_process_posix.h"
#include "automation/chromium/relay/process_end_posix.h"
#include "automation/chromium/relay/relay_endpoint_posix.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "headless_chromium.h"
#include "test_page_server.h"
#include "tests/support/temp_dir.h"

namespace kobalist {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::RecordedStatus;
using testing::TempDir;
using testing::TestPageServer;

bool Alive(pid_t pid) { return kill(pid, 0) == 0; }

class ChromiumRelayAttachTest : public ::testing::Test {
 protected:
  ChromiumRelayAttachTest() {
    server_.SetPage("/dmm/list",
                    "<!DOCTYPE html><form action='/dmm/sent' method='post'>"
                    "<input name='stock'></form>");
  }

  ChromiumBrowser::Options Options() const {
    ChromiumBrowser::Options options;
    options.headless = true;
    options.profileDir = profile_.Path();
    options.endWithThisProgram = true;
    return options;
  }
  std::u16string Listing() const { return FromUtf8(server_.BaseUrl() + "/dmm/list"); }

  // Takes the marketplace window as a run does and submits a value in it.
  void SubmitStock(ChromiumBrowser& browser, const std::u16string& stock, RecordedStatus& status) {
    testing::OkPrompt prompt;
    BrowserBinding binding(browser, prompt);
    PageDriver& page = binding.AcquireMarketplaceWindow(Listing(), status);
    const FormField fields[] = {{u"stock", stock}};
    page.FillAndSubmit(fields, u"stock");
    page.WaitForReady();
    EXPECT_THAT(ToUtf8(page.ReadMarkup().Outer()), HasSubstr("posted /dmm/sent"));
  }

  TempDir profile_;
  TestPageServer server_;
};

TEST_F(ChromiumRelayAttachTest, LaterAndConcurrentConnectionsFindTheWindowAndWorkInIt) {
  auto first = std::make_unique<ChromiumBrowser>(Options());
  RecordedStatus firstStatus;
  SubmitStock(*first, u"1", firstStatus);
  EXPECT_THAT(firstStatus.texts, ::testing::Contains("IEを起動中・・・"));
  const pid_t browserPid = first->ProcessId();
  const pid_t relayPid = first->RelayProcessIdForTesting();
  ASSERT_GT(browserPid, 0);
  ASSERT_GT(relayPid, 0);

  // A second program while the first still runs: the profile is in use, and that means
  // attaching, not failing.
  ChromiumBrowser concurrent(Options());
  RecordedStatus concurrentStatus;
  SubmitStock(concurrent, u"2", concurrentStatus);
  EXPECT_THAT(concurrentStatus.texts, ::testing::Each(IsEmpty()));
  EXPECT_EQ(concurrent.ProcessId(), browserPid);

  first.reset();
  EXPECT_TRUE(Alive(browserPid));
  EXPECT_TRUE(Alive(relayPid));

  ChromiumBrowser later(Options());
  ASSERT_EQ(later.OpenWindows().size(), 1u);
  EXPECT_EQ(later.OpenWindows().front()->LocationURL(), FromUtf8(server_.BaseUrl() + "/dmm/sent"));
  RecordedStatus laterStatus;
  SubmitStock(later, u"3", laterStatus);
  EXPECT_THAT(laterStatus.texts, ::testing::Each(IsEmpty())) << "no new window was started";
  EXPECT_EQ(later.OpenWindows().size(), 1u);
  ASSERT_EQ(server_.Posts().size(), 3u);
  EXPECT_EQ(server_.Posts().back().fields.find("stock")->second, "3");

  later.QuitBrowser();
  EXPECT_TRUE(relay::WaitForProcessEnd(browserPid, 0));
  EXPECT_TRUE(relay::WaitForProcessEnd(relayPid, 0));
  EXPECT_FALSE(std::filesystem::exists(relay::RelayAddressForProfile(profile_.Path()).socketPath));
}

// The run starts the browser while it binds the workbook: the start leaves the relay
// listening and the browser on its way with no window, and the acquisition after it drives
// that browser, starting no second one.
TEST_F(ChromiumRelayAttachTest, ABrowserStartedWithoutAWindowIsTheOneTheAcquisitionDrives) {
  ChromiumBrowser browser(Options());
  browser.StartWithoutWindow();
  EXPECT_TRUE(std::filesystem::exists(relay::RelayAddressForProfile(profile_.Path()).socketPath));
  browser.StartWithoutWindow();  // started already: nothing more
  ChromiumBrowser observer(Options());
  EXPECT_THAT(observer.OpenWindows(), IsEmpty());
  const pid_t browserPid = observer.ProcessId();

  RecordedStatus status;
  SubmitStock(browser, u"1", status);
  EXPECT_EQ(browser.ProcessId(), browserPid);
  EXPECT_EQ(observer.OpenWindows().size(), 1u);
  browser.QuitBrowser();
}

// A browser on a DevTools pipe would run on, windowless and out of the seller's reach,
// after its last window closed; it ends once that window is gone and no program is
// connected, as a browser of its own would.
TEST_F(ChromiumRelayAttachTest, TheBrowserEndsOnceItsLastWindowIsClosedAndNoProgramIsConnected) {
  auto first = std::make_unique<ChromiumBrowser>(Options());
  RecordedStatus status;
  SubmitStock(*first, u"1", status);
  const pid_t browserPid = first->ProcessId();
  const pid_t relayPid = first->RelayProcessIdForTesting();
  first.reset();
  EXPECT_FALSE(relay::WaitForProcessEnd(relayPid, 500)) << "ended with a window open";

  auto second = std::make_unique<ChromiumBrowser>(Options());
  // The window goes a moment after the close is answered, maybe only after the program
  // has left: either way the browser ends.
  second->CloseWindowsForTesting(server_.BaseUrl());
  EXPECT_FALSE(relay::WaitForProcessEnd(relayPid, 500)) << "ended with a program connected";
  second.reset();
  EXPECT_TRUE(relay::WaitForProcessEnd(relayPid, 10000));
  EXPECT_TRUE(relay::WaitForProcessEnd(browserPid, 10000));
}

// A browser that no relay of ours holds (one started by hand) keeps the profile: the start
// fails saying so, and leaves no relay behind.
TEST_F(ChromiumRelayAttachTest, ABrowserStartedByHandOnTheProfileFailsTheStartClearly) {
  std::vector<std::string> arguments = {"--remote-debugging-pipe", "--headless",
                                        "--no-startup-window",
                                        "--user-data-dir=" + profile_.Path().string()};
  if (geteuid() == 0) arguments.emplace_back("--no-sandbox");
  ChromiumProcess byHand(FindExecutable({"chromium", "chromium-browser", "google-chrome"}),
                         arguments);
  DevToolsConnection handsPipe(
      std::make_unique<PosixFileStream>(UniqueFd(fcntl(byHand.Socket(), F_DUPFD_CLOEXEC, 0))), {},
      [](const nlohmann::json&) {});
  handsPipe.Call("Target.getTargets");  // up, and holding the profile

  ChromiumBrowser browser(Options());
  try {
    browser.OpenWindows();
    ADD_FAILURE() << "the start succeeded on a profile in use";
  } catch (const OperationFailure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::kApplicationUnavailable);
    EXPECT_THAT(failure.what(), HasSubstr(profile_.Path().string()));
  }
  EXPECT_FALSE(std::filesystem::exists(relay::RelayAddressForProfile(profile_.Path()).socketPath));
}

}  // namespace
}  // namespace kobalist
