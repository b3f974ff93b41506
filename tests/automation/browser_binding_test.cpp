/*
 * Checks how the binding picks, opens and drives browser windows, using a fake browser that logs
 * the calls it receives. The status display writes into the same log, so one list shows the order
 * of browser calls and status texts together. Windows appear in it as w1, w2 and so on, which
 * tells whether an existing window was used or a new one made. Tests clear the log after their
 * preparation so that only the calls under test are compared.
 */
#include "automation/browser_binding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "fake_browser.h"

namespace kobalist {
namespace {

using ::testing::ElementsAre;
using testing::FakeBrowser;

// The same address twice: UTF-16 for the calls, UTF-8 for comparison with the log.
constexpr char16_t kListingPage[] = u"https://seller.dmm.example/dmpa/-/exhibit_list/";
constexpr char kListingPageUtf8[] = "https://seller.dmm.example/dmpa/-/exhibit_list/";

// Borrows the browser's log instead of keeping its own; otherwise the order between a status text
// and a browser call would be lost.
class LoggedStatus : public StatusDisplay {
 public:
  explicit LoggedStatus(std::vector<std::string>& log) : log_(log) {}
  void ShowStatus(const std::u16string& text) override {
    log_.push_back("Status \"" + ToUtf8(text) + "\"");
  }

 private:
  std::vector<std::string>& log_;
};

// Gives the preset answer to each question and keeps the questions; a plain message fails the
// test.
class ScriptedPrompt : public UserPrompt {
 public:
  bool answer = true;
  std::vector<std::u16string> questions;

  void ShowMessage(const std::u16string&) override { ADD_FAILURE() << "no message expected"; }
  bool AskOkCancel(const std::u16string& text) override {
    questions.push_back(text);
    return answer;
  }
};

class BrowserBindingTest : public ::testing::Test {
 protected:
  // Declared first because status_ holds a reference to its log and binding_ is built on it;
  // prompt_ must likewise precede binding_.
  FakeBrowser browser_;
  ScriptedPrompt prompt_;
  LoggedStatus status_{browser_.log};
  BrowserBinding binding_{browser_, prompt_};
};

TEST_F(BrowserBindingTest, WithoutMarketplaceWindowStartsSizedWindowInOrder) {
  browser_.AddWindow(u"about:blank");
  binding_.AcquireMarketplaceWindow(kListingPage, status_);
  EXPECT_THAT(browser_.log,
              ElementsAre("OpenWindows", "LocationURL w1", "Status \"IEを起動中・・・\"",
                          "NewWindow w2 700x550", std::string("Navigate w2 ") + kListingPageUtf8,
                          "Status \"\"", "WaitForReadyStateComplete w2", "Status \"\""));
}

// The file address matches through its folder name, so the match covers the whole address, not
// just the host. The walk stops there: w3 is never asked, though it would match too.
TEST_F(BrowserBindingTest, TakesFirstMatchingWindowAndKeepsItsSize) {
  browser_.AddWindow(u"chrome://newtab/");
  browser_.AddWindow(u"file:///home/seller/dmm/");
  browser_.AddWindow(u"https://www.dmm.com/");
  binding_.AcquireMarketplaceWindow(kListingPage, status_);
  EXPECT_THAT(browser_.log,
              ElementsAre("OpenWindows", "LocationURL w1", "LocationURL w2",
                          std::string("Navigate w2 ") + kListingPageUtf8, "SetVisible w2 true",
                          "Status \"\"", "WaitForReadyStateComplete w2", "Status \"\""));
}

TEST_F(BrowserBindingTest, MatchIsExactAndCaseSensitive) {
  // None of these contains "dmm" in plain lower-case letters: they have upper case, mixed case,
  // full-width letters and hyphens. The one window present is w1, so the new one must be w2.
  for (const char16_t* address :
       {u"https://www.DMM.com/", u"https://dMm.example/", u"https://ｄｍｍ.example/", u"d-m-m"}) {
    browser_.windows.clear();
    browser_.log.clear();
    browser_.AddWindow(address);
    binding_.AcquireMarketplaceWindow(kListingPage, status_);
    EXPECT_THAT(browser_.log, ::testing::Contains("NewWindow w2 700x550")) << ToUtf8(address);
  }
}

TEST_F(BrowserBindingTest, PageDriverDrivesTheAcquiredWindow) {
  browser_.AddWindow(u"https://x.dmm.com/");
  PageDriver& page = binding_.AcquireMarketplaceWindow(kListingPage, status_);
  browser_.log.clear();
  page.Navigate(u"https://x.dmm.com/a");
  page.WaitForReady();
  const PageMarkup ready = page.WaitForReadyAndRead();
  EXPECT_EQ(ready.Outer(), u"<html>ready w1</html>");
  EXPECT_EQ(ready.Inner(), u"ready w1");
  EXPECT_EQ(page.ReadMarkup().Outer(), u"<html>w1</html>");
  // The log shows the submitting field's name ahead of the name and value pairs, which keep their
  // order.
  const FormField fields[] = {{u"price", u"9"}, {u"sku", u"S-1"}};
  page.FillAndSubmit(fields, u"sku");
  EXPECT_THAT(browser_.log,
              ElementsAre("Navigate w1 https://x.dmm.com/a", "WaitForReadyStateComplete w1",
                          "ReadyRootOuterHTML w1", "RootOuterHTML w1",
                          "FillAndSubmitForm w1 sku price=9 sku=S-1"));
}

TEST_F(BrowserBindingTest, SecondAcquisitionWalksAgainAndFindsTheSameWindow) {
  binding_.AcquireMarketplaceWindow(kListingPage, status_);
  // The first acquisition had to create w1. Its address changes but still contains "dmm", so the
  // second finds it and makes no other.
  browser_.windows[0].address = u"https://seller.dmm.example/elsewhere";
  browser_.log.clear();
  binding_.AcquireMarketplaceWindow(kListingPage, status_);
  EXPECT_EQ(browser_.windows.size(), 1u);
  EXPECT_THAT(browser_.log, ::testing::Contains(std::string("Navigate w1 ") + kListingPageUtf8));
}

TEST_F(BrowserBindingTest, AcquisitionFailuresReachTheCaller) {
  for (const char* call :
       {"OpenWindows", "LocationURL", "NewWindow", "Navigate", "WaitForReadyStateComplete"}) {
    browser_.windows.clear();
    // An open window that does not match makes the acquisition pass through all five calls: it has
    // an address to ask for, yet a new window is still needed.
    browser_.AddWindow(u"about:blank");
    browser_.failingCalls = {call};
    EXPECT_THROW(binding_.AcquireMarketplaceWindow(kListingPage, status_), OperationFailure)
        << call;
  }
}

TEST_F(BrowserBindingTest, LoginPromptAsksOkCancelAndPassesTheAnswer) {
  EXPECT_TRUE(binding_.AskForLogin());
  prompt_.answer = false;
  EXPECT_FALSE(binding_.AskForLogin());
  EXPECT_THAT(
      prompt_.questions,
      ElementsAre(
          u"ログインしてください。準備ができたらOKを押してください。キャンセルで終了します。",
          u"ログインしてください。準備ができたらOKを押してください。キャンセルで終了します。"));
}

TEST_F(BrowserBindingTest, LinkWindowIsNewSizedAndNeverTheRunsWindow) {
  // This window would match, yet the link must open w2, and the page driver must go on driving w1
  // afterwards.
  browser_.AddWindow(u"https://x.dmm.com/");
  PageDriver& page = binding_.AcquireMarketplaceWindow(kListingPage, status_);
  browser_.log.clear();
  binding_.OpenLinkWindow(u"https://maker.example/");
  EXPECT_THAT(browser_.log,
              ElementsAre("NewWindow w2 900x950", "Navigate w2 https://maker.example/",
                          "WaitWhileBusy w2", "WaitForReadyStateComplete w2"));
  browser_.log.clear();
  page.Navigate(u"https://x.dmm.com/b");
  EXPECT_THAT(browser_.log, ElementsAre("Navigate w1 https://x.dmm.com/b"));
}

TEST_F(BrowserBindingTest, LinkWindowSkipsEachFailingStep) {
  for (const char* call : {"Navigate", "WaitWhileBusy", "WaitForReadyStateComplete"}) {
    browser_.log.clear();
    browser_.failingCalls = {call};
    EXPECT_NO_THROW(binding_.OpenLinkWindow(u"https://maker.example/")) << call;
    // A failing call is logged too, so four entries mean that no step was left out after the
    // failure.
    EXPECT_EQ(browser_.log.size(), 4u) << call;
    // Only the start is compared, because windows are not cleared between rounds and the window
    // number changes.
    EXPECT_EQ(browser_.log.back().rfind("WaitForReadyStateComplete", 0), 0u) << call;
  }
}

TEST_F(BrowserBindingTest, LinkWindowWithoutBrowserDoesNothing) {
  browser_.failingCalls = {"NewWindow"};
  EXPECT_NO_THROW(binding_.OpenLinkWindow(u"https://maker.example/"));
  // The failed attempt is logged with the number the window would have had, and no step follows
  // it.
  EXPECT_THAT(browser_.log, ElementsAre("NewWindow w1 900x950"));
}

}  // namespace
}  // namespace kobalist
