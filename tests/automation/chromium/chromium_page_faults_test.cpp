// Pages that do not load as asked, on a real headless Chromium: unreachable servers,
// crashed tabs, markup with unpaired surrogates, forms whose answer goes elsewhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "automation/browser_binding.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "headless_chromium.h"
#include "test_page_server.h"
#include "tests/support/hang_watch.h"

namespace kobalist {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using testing::FailureText;
using testing::HangWatch;
using ::testing::HasSubstr;
using testing::HeadlessChromium;
using ::testing::Not;
using testing::RecordedStatus;
using testing::TestPageServer;

std::string Page(const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body>" + body + "</body></html>";
}

// A loopback port on which nothing listens.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << "no loopback port: " << std::strerror(errno);
  }
  close(fd);
  return ntohs(address.sin_port);
}

// Kills the browser when a wait has not ended in time, so that a hang fails the wait
// instead of the whole test program.
HangWatch HangGuard(pid_t browser) {
  return HangWatch(std::chrono::seconds(20), [browser] { kill(browser, SIGKILL); });
}

class ChromiumPageFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.SetPage("/dmm/listing", Page("<p>listing</p>"));
    page_ = &Acquire();
  }

  PageDriver& Acquire() {
    return binding_.AcquireMarketplaceWindow(FromUtf8(server_.BaseUrl() + "/dmm/listing"), status_);
  }
  void Open(const std::string& path) {
    page_->Navigate(FromUtf8(server_.BaseUrl() + path));
    page_->WaitForReady();
  }
  std::string Outer() { return ToUtf8(page_->ReadMarkup().Outer()); }

  HeadlessChromium chromium_;
  TestPageServer server_;
  RecordedStatus status_;
  testing::OkPrompt prompt_;
  BrowserBinding binding_{chromium_.browser(), prompt_};
  PageDriver* page_ = nullptr;
};

// The browser's error page is no answer of the site: the wait fails naming the address
// and the network error, and the window works on afterwards.
TEST_F(ChromiumPageFaultsTest, UnreachableSiteFailsTheWaitNamingAddressAndError) {
  const std::string down = "http://127.0.0.1:" + std::to_string(ClosedPort());
  server_.SetPage("/form", Page("<form method='post' action='" + down +
                                "/update'><input name='price'></form>"));
  struct Case {
    const char* what;
    std::function<void()> request;
    std::string address;
  };
  const std::vector<Case> cases = {
      {"navigation", [&] { page_->Navigate(FromUtf8(down + "/listing")); }, down + "/listing"},
      {"submission",
       [&] {
         Open("/form");
         const FormField price[] = {{u"price", u"1000"}};
         page_->FillAndSubmit(price, u"price");
       },
       down + "/update"},
  };
  for (const auto& c : cases) {
    c.request();
    EXPECT_THAT(FailureText([&] { page_->WaitForReady(); }),
                AllOf(HasSubstr(c.address), HasSubstr("ERR_CONNECTION_REFUSED")))
        << c.what;
    Open("/dmm/listing");
    EXPECT_THAT(Outer(), HasSubstr("listing")) << c.what;
  }
  // The window's first page is waited for in the same way.
  EXPECT_THAT(FailureText([&] {
                binding_.AcquireMarketplaceWindow(FromUtf8(down + "/dmm/listing"), status_);
              }),
              AllOf(HasSubstr(down + "/dmm/listing"), HasSubstr("ERR_CONNECTION_REFUSED")));
}

// A site that refuses a request answers with an error status and a page that may look
// ordinary: the wait fails naming the status and the address, for a page opened and for a
// form's answer alike, and the window works on afterwards.
TEST_F(ChromiumPageFaultsTest, ErrorStatusAnswerFailsTheWaitNamingStatusAndAddress) {
  server_.SetPage("/broken", Page("<p>listing</p>"), 0, 500);
  server_.SetPage("/refused", Page("<p>更新しました</p>"), 0, 403);
  server_.SetPage("/form",
                  Page("<form method='post' action='/refused'><input name='price'></form>"));
  struct Case {
    const char* what;
    std::function<void()> request;
    std::string expected;  // "" for no failure
  };
  const std::vector<Case> cases = {
      {"page answered 500", [&] { page_->Navigate(FromUtf8(server_.BaseUrl() + "/broken")); },
       "HTTP 500"},
      {"page not found", [&] { page_->Navigate(FromUtf8(server_.BaseUrl() + "/nowhere")); },
       "HTTP 404"},
      {"form answered 403",
       [&] {
         Open("/form");
         const FormField price[] = {{u"price", u"1000"}};
         page_->FillAndSubmit(price, u"price");
       },
       "HTTP 403"},
      {"page answered 200", [&] { page_->Navigate(FromUtf8(server_.BaseUrl() + "/dmm/listing")); },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.request();
    const std::string text = FailureText([&] { page_->WaitForReady(); });
    if (c.expected.empty()) {
      EXPECT_EQ(text, "(no failure)");
    } else {
      EXPECT_THAT(text, AllOf(HasSubstr(c.expected), HasSubstr(server_.BaseUrl())));
    }
    Open("/dmm/listing");
    EXPECT_THAT(Outer(), HasSubstr("listing"));
  }
}

TEST_F(ChromiumPageFaultsTest, CrashedTabIsSkippedUntilReloadedThenTakenAgain) {
  chromium_.browser().CrashWindowsForTesting("/dmm/");
  EXPECT_THAT(FailureText([&] { Outer(); }), HasSubstr("異常終了"));

  status_.texts.clear();
  page_ = &Acquire();
  EXPECT_THAT(status_.texts, Contains("IEを起動中・・・"));
  EXPECT_THAT(Outer(), HasSubstr("listing"));

  // The window started in its place is closed, the crashed one reloaded by the user: the
  // walk takes it again, without starting another.
  chromium_.browser().CloseWindowsForTesting("/dmm/");
  chromium_.browser().ReloadWindowsForTesting("/dmm/");
  status_.texts.clear();
  page_ = &Acquire();
  EXPECT_THAT(status_.texts, Not(Contains("IEを起動中・・・")));
  Open("/dmm/listing");
  EXPECT_THAT(Outer(), HasSubstr("listing"));
  EXPECT_EQ(chromium_.browser().OpenWindows().size(), 1u);
}

// A program started after a tab crashed does not know it crashed; the tab never answers its
// attach, and the acquisition passes over it to a window of its own.
TEST_F(ChromiumPageFaultsTest, LaterProgramPassesOverATabThatCrashedBeforeItStarted) {
  chromium_.browser().CrashWindowsForTesting("/dmm/");
  ChromiumBrowser::Options options;
  options.headless = true;
  options.profileDir = chromium_.ProfileDir();
  options.bounds.attach = std::chrono::seconds(2);
  ChromiumBrowser later(options);
  BrowserBinding laterBinding(later, prompt_);
  const HangWatch guard = HangGuard(chromium_.browser().ProcessId());
  status_.texts.clear();
  PageDriver& page =
      laterBinding.AcquireMarketplaceWindow(FromUtf8(server_.BaseUrl() + "/dmm/listing"), status_);
  EXPECT_THAT(status_.texts, Contains("IEを起動中・・・"));
  EXPECT_THAT(ToUtf8(page.ReadMarkup().Outer()), HasSubstr("listing"));
}

TEST_F(ChromiumPageFaultsTest, UnpairedSurrogatesInMarkupReadAsReplacementCharacters) {
  server_.SetPage("/lone", Page("<p id='t'></p><script>document.getElementById('t').textContent"
                                " = 'a\\ud800b\\udc00c\\ud83d\\ude00';"
                                "document.title = 'x\\udbff';</script>"));
  Open("/lone");
  EXPECT_THAT(ToUtf8(std::u16string(page_->ReadMarkup().Inner())),
              HasSubstr("a\uFFFDb\uFFFDc\U0001F600"));
  EXPECT_THAT(Outer(), HasSubstr("a\uFFFDb\uFFFDc\U0001F600"));
}

// A form whose answer goes to a frame of the page is waited for until that frame has
// loaded; one whose answer opens another window fails at once, as nothing of this window
// loads; one that requests no navigation leaves nothing to wait for.
TEST_F(ChromiumPageFaultsTest, FormTargetingAnotherFrameOrWindowEndsTheWait) {
  TestPageServer other;  // another site, whose frame runs in a process of its own
  other.SetPage("/blank", Page(""));
  server_.SetPage("/answer",
                  Page("<script>parent.document.body.dataset.answer = 'loaded';"
                       "</script>"),
                  300);
  struct Case {
    std::string form;
    std::string frameSource;
    std::string failure;  // none when empty
  };
  const std::vector<Case> cases = {
      {"<form method='post' action='/answer' target='answer'>", "/blank", ""},
      {"<form method='post' action='/answer' target='answer'>", other.BaseUrl() + "/blank", ""},
      {"<form method='post' action='/answer' target='_blank'>", "/blank", "別のウィンドウ"},
      {"<form method='post' action='/answer' target='elsewhere'>", "/blank", "別のウィンドウ"},
      {"<form action='javascript:void 0'>", "/blank", ""},
  };
  const HangWatch guard = HangGuard(chromium_.browser().ProcessId());
  for (const auto& c : cases) {
    server_.SetPage("/targeted",
                    Page(c.form + "<input name='k'></form><iframe name='answer' src='" +
                         c.frameSource + "'></iframe>"));
    Open("/targeted");
    std::string text = FailureText([&] {
      page_->FillAndSubmit({}, u"k");
      page_->WaitForReady();
    });
    if (c.failure.empty()) {
      EXPECT_EQ(text, "(no failure)") << c.form << c.frameSource;
      if (c.form.find("answer") != std::string::npos) {
        EXPECT_THAT(Outer(), HasSubstr("data-answer=\"loaded\"")) << c.frameSource;
      }
    } else {
      EXPECT_THAT(text, AllOf(HasSubstr(c.failure), HasSubstr(server_.BaseUrl() + "/answer")))
          << c.form;
    }
  }
}

}  // namespace
}  // namespace kobalist
