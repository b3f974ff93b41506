// PageDriver carried out on a real headless Chromium, against pages of a small local server:
// what needs a real page (the browser contract covers what every browser must do).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "automation/browser_binding.h"
#include "automation/browser_port.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "headless_chromium.h"
#include "test_page_server.h"

namespace kobalist {
namespace {

using testing::FailureText;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::SharedHeadlessChromium;
using testing::TestPageServer;

// Any script of ours that ran a value as code would flag the page.
constexpr char kAlarm[] =
    "<script>window.alert = () => document.documentElement.setAttribute('data-ran', 'yes');"
    "</script>";

// Puts no white space between the tags, which the markup checks rely on when they look for runs
// such as "</p></body></html>". Both parts go in unescaped.
std::string Page(const std::string& head, const std::string& body) {
  return "<!DOCTYPE html><html><head><title>t</title>" + head + "</head><body>" + body +
         "</body></html>";
}

std::vector<FormField> Fields(std::initializer_list<FormField> fields) { return fields; }

class ChromiumPageDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.SetPage("/start", Page("", "<p>start</p>"));
    // The pointer does not own the driver, and it is null until this line has run.
    page_ = &binding_.AcquireMarketplaceWindow(FromUtf8(server_.BaseUrl() + "/start"), status_);
  }

  void Open(const std::string& path) {
    page_->Navigate(FromUtf8(server_.BaseUrl() + path));
    page_->WaitForReady();
  }
  std::string Outer() { return ToUtf8(page_->ReadMarkup().Outer()); }

  TestPageServer server_;
  testing::IgnoredStatus status_;
  testing::OkPrompt prompt_;
  BrowserBinding binding_{SharedHeadlessChromium(), prompt_};
  PageDriver* page_ = nullptr;
};

TEST_F(ChromiumPageDriverTest, SetsValuesAndSubmitsTheOwningFormVerbatim) {
  server_.SetPage("/form", Page(kAlarm,
                                "<form method='post' action='/sent'>"
                                "<input name='sku'><textarea name='note'></textarea>"
                                "<input name='submit' value='shadow'></form>"));
  server_.SetPage("/sent", Page("", "<p>sent page</p>"));
  const std::vector<std::string> values = {"\"];alert(1);//", "</script><script>alert(2)</script>",
                                           "'\"`${alert(3)}`", "日本語の商品　ＳＫＵ", "a\r\nb"};
  for (const auto& value : values) {
    Open("/form");
    // Single-line inputs drop line breaks by the HTML rules; a textarea keeps them.
    const FormField fields[] = {{u"note", FromUtf8(value)}, {u"sku", FromUtf8(value)}};
    page_->FillAndSubmit(fields, u"sku");
    page_->WaitForReady();
    EXPECT_THAT(Outer(), HasSubstr("sent page")) << value;
    EXPECT_THAT(Outer(), Not(HasSubstr("data-ran"))) << value;
  }
  auto posts = server_.Posts();
  ASSERT_EQ(posts.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(posts[i].path, "/sent");
    EXPECT_EQ(posts[i].fields.find("note")->second, values[i]);
    std::string singleLine = values[i] == "a\r\nb" ? "ab" : values[i];
    EXPECT_EQ(posts[i].fields.find("sku")->second, singleLine);
    // A script submission carries no submitter; the field named "submit" is plain data.
    EXPECT_EQ(posts[i].fields.find("submit")->second, "shadow");
  }
}

TEST_F(ChromiumPageDriverTest, SubmitsImageInputFormWithoutCoordinates) {
  server_.SetPage("/cancel", Page("",
                                  "<form method='post' action='/done'>"
                                  "<input type='image' name='imageField' src='/none.png'>"
                                  "</form>"));
  server_.SetPage("/done", Page("", "<p>cancelled</p>"));
  Open("/cancel");
  page_->FillAndSubmit({}, u"imageField");
  page_->WaitForReady();
  EXPECT_THAT(Outer(), HasSubstr("cancelled"));
  ASSERT_EQ(server_.Posts().size(), 1u);
  EXPECT_TRUE(server_.Posts()[0].fields.empty());
}

TEST_F(ChromiumPageDriverTest, ASubmitterOutsideAFormOrARefusedValueNamesElementAndPage) {
  server_.SetPage("/lacking", Page("", "<input name='loose'><input type='file' name='upload'>"));
  Open("/lacking");
  const std::string address = server_.BaseUrl() + "/lacking";
  struct Case {
    std::function<void()> operation;
    std::string element;
  };
  // A missing field or submitter is the browser contract's case; these need a real page.
  const std::vector<Case> cases = {
      {[&] {
         page_->FillAndSubmit(Fields({{u"loose", u"1"}}), u"loose");
       },
       "loose"},
      {[&] {
         page_->FillAndSubmit(Fields({{u"upload", u"/etc/passwd"}}), u"loose");
       },
       "upload"},
  };
  for (const auto& c : cases) {
    std::string text = FailureText(c.operation);
    EXPECT_THAT(text, HasSubstr("「" + c.element + "」")) << text;
    EXPECT_THAT(text, HasSubstr(address)) << text;
  }
  // A failed submission requested nothing, so the window is not left busy.
  page_->WaitForReady();
}

TEST_F(ChromiumPageDriverTest, AddressTheBrowserRefusesFailsTheWait) {
  // The bracket of the IPv6 host is never closed, so this is no valid address. Navigate itself
  // returns normally, and the wait reports the failure.
  page_->Navigate(u"http://[::1");
  EXPECT_THAT(FailureText([&] { page_->WaitForReady(); }), HasSubstr("http://[::1"));
  Open("/start");
  EXPECT_THAT(Outer(), HasSubstr("start"));
}

TEST_F(ChromiumPageDriverTest, WaitIsOverOnlyWhenTheNewDocumentHasLoaded) {
  for (int i = 0; i < 20; ++i) {
    std::string marker = "slow page " + std::to_string(i);
    server_.SetPage("/slow" + std::to_string(i), Page("", "<p>" + marker + "</p>"), i * 5);
    server_.SetPage("/form" + std::to_string(i),
                    Page("", "<form method='post' action='/slow" + std::to_string(i) +
                                 "'><input name='k'></form>"));
    Open("/form" + std::to_string(i));
    page_->FillAndSubmit({}, u"k");
    EXPECT_THAT(ToUtf8(page_->WaitForReadyAndRead().Outer()), HasSubstr(marker));
  }
}

// A page that replaces itself from its load handler: the read right after the load meets the
// new document, maybe before it has a root element, and waits for it as after a navigation.
TEST_F(ChromiumPageDriverTest, AReadThatMeetsADocumentBeingReplacedWaitsForTheNewOne) {
  server_.SetPage("/replacing", Page("",
                                     "<p>old</p><script>addEventListener('load', () => "
                                     "location.replace('/replaced'));</script>"));
  server_.SetSlowBodyPage("/replaced", Page("", "<p>replaced</p>"), 200);
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE("repeat " + std::to_string(i));
    PageDriver& page =
        binding_.AcquireMarketplaceWindow(FromUtf8(server_.BaseUrl() + "/replacing"), status_);
    // The seller answers the login prompt meanwhile; the new document has committed.
    std::this_thread::sleep_for(std::chrono::milliseconds(i % 10 * 15));
    std::string markup;
    EXPECT_EQ(FailureText([&] { markup = ToUtf8(page.ReadMarkup().Outer()); }), "(no failure)");
    EXPECT_THAT(markup, ::testing::AnyOf(HasSubstr("old"), HasSubstr("replaced")));
  }
}

TEST(ChromiumWindowTest, WindowClosedByTheUserFailsAtOnce) {
  TestPageServer server;
  server.SetPage("/closing", Page("", "<p>to be closed</p>"));
  server.SetPage("/never", Page("", "<p>never</p>"), 60000);
  testing::IgnoredStatus status;
  testing::OkPrompt prompt;
  BrowserBinding binding(SharedHeadlessChromium(), prompt);
  PageDriver& page =
      binding.AcquireMarketplaceWindow(FromUtf8(server.BaseUrl() + "/closing"), status);
  page.Navigate(FromUtf8(server.BaseUrl() + "/never"));
  SharedHeadlessChromium().CloseWindowsForTesting(server.BaseUrl());
  auto started = std::chrono::steady_clock::now();
  EXPECT_THAT(FailureText([&] { page.WaitForReady(); }), HasSubstr("ウィンドウが閉じられた"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_THAT(FailureText([&] { page.ReadMarkup().Outer(); }), HasSubstr("ウィンドウが閉じられた"));
}

}  // namespace
}  // namespace kobalist
