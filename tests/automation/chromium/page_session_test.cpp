/*
 * Feeds a PageSession hand-written browser events and navigation replies, with no browser running,
 * and checks what it then reports. Each test starts from a main frame "main" whose document came
 * from loader "old". Most arm the busy state first and then show which events or replies end it
 * and which are ignored as belonging to an earlier load, another frame or an earlier request.
 */
#include "automation/chromium/page_session.h"

#include <gtest/gtest.h>

namespace kobalist {
namespace {

using nlohmann::json;

class PageSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { session_.SetMainFrame("main", "old"); }

  void Navigated(const std::string& frame, const std::string& loader) {
    session_.OnPageEvent("Page.frameNavigated", {{"frame", {{"id", frame}, {"loaderId", loader}}}});
  }
  void Loading(const std::string& method) { session_.OnPageEvent(method, {{"frameId", "main"}}); }

  PageSession session_{"main", "session"};
};

TEST_F(PageSessionTest, BusyUntilTheNewDocumentHasLoaded) {
  session_.ArmBusy();
  // The old document, still loading when the request was made, and a subframe.
  Navigated("child", "other");
  // No navigation of the main frame has been reported since arming, so this load event counts as
  // the old document's and must not end the wait.
  session_.OnLoadEventFired();
  Loading("Page.frameStartedLoading");
  EXPECT_TRUE(session_.Busy());
  Navigated("main", "new");
  EXPECT_TRUE(session_.Busy());
  session_.OnLoadEventFired();
  EXPECT_FALSE(session_.Busy());
}

TEST_F(PageSessionTest, LoadStoppingWithoutNewDocumentEndsBusyButNotAStaleStop) {
  session_.ArmBusy();
  // A stop with no start since arming belongs to an earlier load; only the start and stop pair
  // below ends the wait.
  Loading("Page.frameStoppedLoading");
  EXPECT_TRUE(session_.Busy());
  Loading("Page.frameStartedLoading");
  Loading("Page.frameStoppedLoading");
  EXPECT_FALSE(session_.Busy());
}

TEST_F(PageSessionTest, DocumentObjectIsKeptOnlyWhileItsDocumentIsCurrent) {
  session_.RememberDocumentObject("document-1");
  Navigated("child", "other");
  EXPECT_EQ(session_.DocumentObject(), "document-1");
  Navigated("main", "new");
  EXPECT_EQ(session_.DocumentObject(), "");
  session_.RememberDocumentObject("document-2");
  EXPECT_EQ(session_.DocumentObject(), "document-2");
  session_.ForgetDocumentObject();
  EXPECT_EQ(session_.DocumentObject(), "");
}

TEST_F(PageSessionTest, NavigateReplyWithoutLoaderEndsBusyUnlessStale) {
  int first = session_.ArmBusy();
  int second = session_.ArmBusy();
  // The number ArmBusy returned ties a reply to its request: this one carries the first number
  // after a second arming, so it changes nothing.
  session_.OnNavigateReply({{"result", json::object()}}, "https://a/", first);
  EXPECT_TRUE(session_.Busy());
  session_.OnNavigateReply({{"result", {{"loaderId", "new"}}}}, "https://a/", second);
  EXPECT_TRUE(session_.Busy());
  // No loaderId means no new document will come, as when only the fragment changes, so no load
  // event can be waited for.
  session_.OnNavigateReply({{"result", json::object()}}, "https://a/#part", second);
  EXPECT_FALSE(session_.Busy());
}

TEST_F(PageSessionTest, RefusedNavigationEndsBusyAndLeavesAFailure) {
  int armed = session_.ArmBusy();
  session_.OnNavigateReply({{"error", {{"message", "Cannot navigate to invalid URL"}}}},
                           "http://[::1", armed);
  EXPECT_FALSE(session_.Busy());
  auto failure = session_.TakePendingFailure();
  ASSERT_TRUE(failure);
  EXPECT_NE(std::string(failure->what()).find("http://[::1"), std::string::npos);
  // Taking the failure also clears it, so one refused navigation is reported once.
  EXPECT_FALSE(session_.TakePendingFailure());
}

}  // namespace
}  // namespace kobalist
