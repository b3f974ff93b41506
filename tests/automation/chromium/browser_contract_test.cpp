// What the browser binding and the Chromium adapter promise the run, whatever the browser
// and platform: built once per platform over its stage (headless Chromium on Linux, the
// stand-in browser through the relay under Wine).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "automation/browser_binding.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "tests/automation/chromium/browser_stage.h"
#include "tests/automation/chromium/headless_chromium.h"

namespace kobalist {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using testing::FailureText;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pair;
using testing::RecordedStatus;
using testing::SitePage;
using ::testing::StartsWith;

// The status shown when acquiring has to start a window. Finding it or not is how the tests tell a
// new window from one taken again.
constexpr char kStarting[] = "IEを起動中・・・";

// Every path lies under /dmm/, the part by which MarketplaceWindows counts windows and the crash
// test picks them. The dialog pages carry the dialog's kind and words after the markup, and the
// final true marks the page that does not finish loading.
const std::vector<SitePage>& Site() {
  static const std::vector<SitePage> pages{
      {"/dmm/listing", "<p>listing</p>"},
      {"/dmm/notice", "<p>閲覧可能な情報はありませんでした</p>"},
      {"/dmm/form",
       "<form method='post' action='/dmm/sent'><input name='sku'><textarea "
       "name='note'></textarea></form>"},
      {"/dmm/sent", "<p>sent page</p>"},
      {"/dmm/alert", "<p>after alert</p>", "alert", "お知らせ"},
      {"/dmm/confirm", "<p>confirmed</p>", "confirm", "本当に取り消しますか"},
      {"/dmm/hanging", "<p>late</p>", "", "", true},
  };
  return pages;
}

std::string Outer(const PageMarkup& markup) { return ToUtf8(markup.Outer()); }

class BrowserContractTest : public ::testing::Test {
 protected:
  void SetUp() override { stage_->Serve(Site()); }

  PageDriver& Acquire() {
    return binding_.AcquireMarketplaceWindow(stage_->Address("/dmm/listing"), status_);
  }
  // Navigates and waits in one step. Tests that expect the wait itself to fail, or want its
  // markup, make the two calls separately.
  void Open(PageDriver& page, const std::string& path) {
    page.Navigate(stage_->Address(path));
    page.WaitForReady();
  }
  int MarketplaceWindows() {
    int count = 0;
    for (const auto& window : stage_->Browser().OpenWindows()) {
      if (ToUtf8(window->LocationURL()).find("/dmm/") != std::string::npos) ++count;
    }
    return count;
  }

  // Comes first because binding_ is built on the stage's browser, and is destroyed last for the
  // same reason.
  std::unique_ptr<testing::BrowserStage> stage_ = testing::MakeBrowserStage();
  RecordedStatus status_;
  testing::OkPrompt prompt_;
  BrowserBinding binding_{stage_->Browser(), prompt_};
};

TEST_F(BrowserContractTest, AcquiringStartsTheBrowserInAWindowOfItsOwnThenTakesThatWindowAgain) {
  PageDriver& page = Acquire();
  EXPECT_THAT(status_.texts, Contains(kStarting));
  EXPECT_THAT(Outer(page.ReadMarkup()), HasSubstr("<p>listing</p>"));

  // Clears the first acquisition's texts, so the check below sees only those of the second.
  status_.texts.clear();
  EXPECT_THAT(Outer(Acquire().ReadMarkup()), HasSubstr("<p>listing</p>"));
  EXPECT_THAT(status_.texts, Not(Contains(kStarting)));
  // The same window was used again: a second one would make this 2.
  EXPECT_EQ(MarketplaceWindows(), 1);
}

// The read that ends a page's wait and a later read of the same document bring the same
// markup: the root with its tags, and within it the root's content.
TEST_F(BrowserContractTest, ANavigationsWaitEndsWithTheNewDocumentReadAsALaterReadSeesIt) {
  PageDriver& page = Acquire();
  page.Navigate(stage_->Address("/dmm/notice"));
  const PageMarkup ready = page.WaitForReadyAndRead();
  const PageMarkup later = page.ReadMarkup();
  for (const PageMarkup* markup : {&ready, &later}) {
    const std::string inner = ToUtf8(std::u16string(markup->Inner()));
    EXPECT_THAT(inner, StartsWith("<head>"));
    EXPECT_THAT(inner, HasSubstr("<p>閲覧可能な情報はありませんでした</p>"));
    EXPECT_THAT(inner, EndsWith("</body>"));
    EXPECT_THAT(Outer(*markup), StartsWith("<html><head>"));
    EXPECT_THAT(Outer(*markup), EndsWith("</body></html>"));
  }
  // Compares the whole markup, so a difference anywhere between the two reads shows, not only in
  // the parts checked above.
  EXPECT_EQ(ready.Outer(), later.Outer());
}

TEST_F(BrowserContractTest, AFormIsFilledAndSubmittedAndItsAnswerAwaited) {
  PageDriver& page = Acquire();
  // The first value has full-width letters and a full-width space. The second mixes both quotes, a
  // backtick, a template placeholder and a closing script tag, which would break out of a script
  // if it were pasted in unescaped.
  const std::vector<std::string> values = {"日本語の商品　ＳＫＵ", "'\"`${alert(3)}`</script>"};
  for (const std::string& value : values) {
    Open(page, "/dmm/form");
    // The fields are given in another order than the form has them, so they have to be found by
    // name.
    const FormField fields[] = {{u"note", FromUtf8(value)}, {u"sku", FromUtf8(value)}};
    // The submitter named here is a text field, not a button; the form has no button at all.
    page.FillAndSubmit(fields, u"sku");
    EXPECT_THAT(Outer(page.WaitForReadyAndRead()), HasSubstr("<p>sent page</p>")) << value;
  }
  const std::vector<testing::SitePost> posts = stage_->Posts();
  // Fatal, because the loop below reads one post for each value.
  ASSERT_EQ(posts.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(posts[i].path, "/dmm/sent");
    // The text must arrive exactly as given, with nothing escaped twice or lost on the way.
    EXPECT_THAT(posts[i].fields, ElementsAre(Pair("note", values[i]), Pair("sku", values[i])));
  }
}

TEST_F(BrowserContractTest, AFieldOrSubmitterThePageLacksFailsNamingItAndThePageAndSendsNothing) {
  PageDriver& page = Acquire();
  Open(page, "/dmm/form");
  const std::string address = ToUtf8(stage_->Address("/dmm/form"));
  // The first field exists and the second does not, so the failure comes with a form that could be
  // partly filled.
  const FormField price[] = {{u"sku", u"1"}, {u"price", u"1"}};
  // All fields exist here; only the submitter, stock, is absent from the page.
  const FormField none[] = {{u"sku", u"1"}};
  struct Case {
    std::span<const FormField> fields;
    const char16_t* submitter;
    std::string element;
  };
  for (const Case& c : {Case{price, u"sku", "price"}, Case{none, u"stock", "stock"}}) {
    SCOPED_TRACE(c.element);
    const std::string text = FailureText([&] { page.FillAndSubmit(c.fields, c.submitter); });
    EXPECT_THAT(text, HasSubstr("「" + c.element + "」"));
    EXPECT_THAT(text, HasSubstr(address));
    // A failed submission requested nothing, so the window is not left busy.
    page.WaitForReady();
  }
  // Checked after both cases: neither may have sent the form, not even with the fields that were
  // found.
  EXPECT_TRUE(stage_->Posts().empty());
}

TEST_F(BrowserContractTest, AnAlertIsAcceptedAndAnyOtherDialogFailsTheWaitQuotingIt) {
  PageDriver& page = Acquire();
  // Open throws nothing although the page raises an alert, so the alert was accepted during the
  // wait.
  Open(page, "/dmm/alert");
  EXPECT_THAT(Outer(page.ReadMarkup()), HasSubstr("after alert"));

  // Navigating and waiting are kept apart here because the failure is expected from the wait
  // alone.
  page.Navigate(stage_->Address("/dmm/confirm"));
  EXPECT_THAT(FailureText([&] { page.WaitForReady(); }), HasSubstr("本当に取り消しますか"));
  // The same window must be usable again after the failed wait, so the dialog may not be left
  // open.
  Open(page, "/dmm/listing");
  EXPECT_THAT(Outer(page.ReadMarkup()), HasSubstr("listing"));
}

TEST_F(BrowserContractTest, ACrashedPageFailsTheNextCallAndTheNextAcquisitionTakesANewWindow) {
  PageDriver& page = Acquire();
  // Matches the window just acquired, whose address contains this text. The browser process itself
  // is not the target, unlike in the next test.
  stage_->Browser().CrashWindowsForTesting("/dmm/");
  EXPECT_THAT(FailureText([&] { page.ReadMarkup(); }), HasSubstr("異常終了"));

  status_.texts.clear();
  PageDriver& again = Acquire();
  // The start status appears again, so the crashed window was replaced and not taken once more.
  EXPECT_THAT(status_.texts, Contains(kStarting));
  EXPECT_THAT(Outer(again.ReadMarkup()), HasSubstr("listing"));
}

TEST_F(BrowserContractTest, ABrowserKilledMidWaitFailsItClearlyAndTheNextAcquisitionStartsItAnew) {
  PageDriver& page = Acquire();
  ChromiumBrowser& browser = stage_->Browser();
  // Both IDs are noted before the kill. They serve later to see that the relay ended and that the
  // next browser is another process.
  const pid_t pid = browser.ProcessId();
  const pid_t relayPid = browser.RelayProcessIdForTesting();
  ASSERT_GT(pid, 0);
  ASSERT_GT(relayPid, 0);

  // This page does not finish loading, so the wait is still going on when the kill comes 300 ms
  // later.
  page.Navigate(stage_->Address("/dmm/hanging"));
  // The wait blocks this thread, so the kill has to come from another one. It uses the ID noted
  // above and does not ask the browser for it.
  std::thread killer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stage_->Kill(pid);
  });
  const auto started = std::chrono::steady_clock::now();
  const std::string text = FailureText([&] { page.WaitForReady(); });
  // Joined before any check: destroying a thread that was not joined ends the whole program.
  killer.join();
  EXPECT_THAT(text, HasSubstr("ブラウザー（" + stage_->BrowserName() + "）が終了した"));
  // The wait must end because the browser died, well before any long page timeout could end it.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  // A later call must name the same cause and not wait or report something vaguer.
  EXPECT_THAT(FailureText([&] { page.ReadMarkup(); }), HasSubstr("終了した"));
  EXPECT_TRUE(stage_->Ends(relayPid, std::chrono::seconds(10))) << "the relay outlived its browser";

  PageDriver& again = Acquire();
  // A different process ID shows that a new browser was started for this acquisition.
  EXPECT_NE(browser.ProcessId(), pid);
  EXPECT_THAT(Outer(again.ReadMarkup()), HasSubstr("listing"));
}

}  // namespace
}  // namespace kobalist
