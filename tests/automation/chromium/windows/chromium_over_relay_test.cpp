// ChromiumBrowser on Windows over the stand-in browser: started through the relay program
// beside this test, taken by the browser binding and driven; reached again by a later
// connection through the running relay; ended with its relay by QuitBrowser; and the
// failures of a browser that is missing or no program, naming it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "automation/browser_binding.h"
#include "automation/chromium/chromium_browser.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "base/utf8_path.h"
#include "tests/automation/chromium/headless_chromium.h"
#include "tests/support/temp_dir.h"
#include "win32/module_path.h"
#include "win32/unique_handle.h"
#include "win32/win32_text.h"

namespace kobalist {
namespace {

using ::testing::HasSubstr;
using testing::RecordedStatus;
using testing::TempDir;

constexpr char16_t kListing[] = u"http://dmm.localhost/dmpa/-/exhibit_list/";

// A process known by its id, held so that its end can be seen after the id is free.
class WatchedProcess {
 public:
  explicit WatchedProcess(pid_t processId)
      : process_(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(processId))) {}
  bool valid() const { return process_.valid(); }
  bool Ended() const { return WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; }

 private:
  UniqueHandle process_;
};

// QuitBrowser ends the browser and its relay.
void QuitAndExpectBothEnded(ChromiumBrowser& browser) {
  const WatchedProcess browserProcess(browser.ProcessId());
  const WatchedProcess relayProcess(browser.RelayProcessIdForTesting());
  ASSERT_TRUE(browserProcess.valid());
  ASSERT_TRUE(relayProcess.valid());
  browser.QuitBrowser();
  EXPECT_TRUE(browserProcess.Ended());
  EXPECT_TRUE(relayProcess.Ended());
  EXPECT_EQ(browser.ProcessId(), 0);
}

class ChromiumOverRelayTest : public ::testing::Test {
 protected:
  ChromiumBrowser::Options Options(const std::string& executable) const {
    ChromiumBrowser::Options options;
    options.profileDir = Utf8FromPath(profile_.Path());
    options.executable = executable;
    // Should a test fail half-way, its relay and browser end with the test program.
    options.endWithThisProgram = true;
    return options;
  }
  ChromiumBrowser::Options StandIn() const {
    return Options(ToUtf8(FromWide(ThisProgramFolder() + L"standin-browser.exe")));
  }

  // Takes the marketplace window as a run does.
  static PageDriver& Acquire(BrowserBinding& binding) {
    RecordedStatus status;
    return binding.AcquireMarketplaceWindow(kListing, status);
  }

  TempDir profile_;
  testing::OkPrompt prompt_;
};

TEST_F(ChromiumOverRelayTest, StartedThroughTheRelayTheBrowserIsTakenAndDriven) {
  ChromiumBrowser browser(StandIn());
  EXPECT_EQ(browser.OpenWindows().size(), 1u) << "the stand-in's first tab";
  BrowserBinding binding(browser, prompt_);
  PageDriver& page = Acquire(binding);
  EXPECT_THAT(ToUtf8(page.ReadMarkup().Outer()),
              HasSubstr("<html><head></head><body>" + ToUtf8(kListing) + "</body></html>"));

  page.Navigate(u"http://dmm.localhost/dmpa/-/update_exhibit/=/exhibit_id=7");
  EXPECT_THAT(ToUtf8(std::u16string(page.WaitForReadyAndRead().Inner())),
              HasSubstr("<body>http://dmm.localhost/dmpa/-/update_exhibit/=/exhibit_id=7</body>"));
  std::vector<std::string> addresses;
  for (const auto& window : browser.OpenWindows())
    addresses.push_back(ToUtf8(window->LocationURL()));
  EXPECT_THAT(addresses,
              ::testing::ElementsAre("about:blank",
                                     "http://dmm.localhost/dmpa/-/update_exhibit/=/exhibit_id=7"));

  const pid_t browserPid = browser.ProcessId();
  const pid_t relayPid = browser.RelayProcessIdForTesting();
  ASSERT_GT(browserPid, 0);
  ASSERT_GT(relayPid, 0);
  EXPECT_NE(browserPid, relayPid);
  EXPECT_NE(relayPid, static_cast<pid_t>(GetCurrentProcessId()));
  QuitAndExpectBothEnded(browser);
}

TEST_F(ChromiumOverRelayTest, ALaterConnectionReachesTheSameBrowserAndItsQuitEndsBrowserAndRelay) {
  auto first = std::make_unique<ChromiumBrowser>(StandIn());
  {
    BrowserBinding binding(*first, prompt_);
    Acquire(binding);
  }
  const pid_t browserPid = first->ProcessId();
  const pid_t relayPid = first->RelayProcessIdForTesting();
  const WatchedProcess browserProcess(browserPid);
  const WatchedProcess relayProcess(relayPid);
  // The program ends its connection; the relay holds the browser for the next one.
  first.reset();
  EXPECT_FALSE(browserProcess.Ended());
  EXPECT_FALSE(relayProcess.Ended());

  ChromiumBrowser later(StandIn());
  BrowserBinding binding(later, prompt_);
  PageDriver& page = Acquire(binding);
  EXPECT_EQ(later.ProcessId(), browserPid) << "no second browser";
  EXPECT_EQ(later.RelayProcessIdForTesting(), relayPid) << "no second relay";
  EXPECT_EQ(later.OpenWindows().size(), 2u) << "the first tab and the window taken again";
  EXPECT_THAT(ToUtf8(page.ReadMarkup().Outer()), HasSubstr(ToUtf8(kListing)));

  QuitAndExpectBothEnded(later);
}

TEST_F(ChromiumOverRelayTest, ABrowserThatIsMissingOrNoProgramFailsNamingIt) {
  const std::string missing = Utf8FromPath(profile_.Path() / "no-such-browser.exe");
  const std::string noProgram = Utf8FromPath(profile_.Path() / "not-a-program.exe");
  std::ofstream(PathFromUtf8(noProgram)) << "text";
  for (const std::string& executable : {missing, noProgram}) {
    ChromiumBrowser browser(Options(executable));
    try {
      browser.OpenWindows();
      ADD_FAILURE() << executable << " started";
    } catch (const OperationFailure& failure) {
      EXPECT_EQ(failure.kind(), FailureKind::kApplicationUnavailable) << failure.what();
      EXPECT_THAT(failure.what(), HasSubstr(executable));
    }
  }
}

}  // namespace
}  // namespace kobalist
