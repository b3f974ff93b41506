#include "automation/chromium/devtools/page_session.h"

#include <gtest/gtest.h>

namespace kobalist {
namespace {

using nlohmann::json;

class PageSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { session_.SetMainFrame("main", "old"); }

  void Navigated(const std::string& frame, const std::string& loader,
                 const std::string& unreachable = {}) {
    json params = {{"id", frame}, {"loaderId", loader}};
    if (!unreachable.empty()) params["unreachableUrl"] = unreachable;
    session_.OnFrameNavigated(params);
  }
  void Started(const std::string& frame = "main") { session_.OnFrameStartedLoading(frame); }
  void Stopped(const std::string& frame = "main") { session_.OnFrameStoppedLoading(frame); }

  PageSession session_{"main", "session"};
};

TEST_F(PageSessionTest, BusyUntilTheNewDocumentHasLoaded) {
  session_.ArmNavigation();
  // The old document, still loading when the request was made, and a subframe.
  Navigated("child", "other");
  session_.OnLoadEventFired();
  Started();
  EXPECT_TRUE(session_.Busy());
  Navigated("main", "new");
  EXPECT_TRUE(session_.Busy());
  session_.OnLoadEventFired();
  EXPECT_FALSE(session_.Busy());
}

TEST_F(PageSessionTest, LoadStoppingWithoutNewDocumentEndsBusyButNotAStaleStop) {
  session_.ArmNavigation();
  Stopped();
  EXPECT_TRUE(session_.Busy());
  Started();
  Stopped();
  EXPECT_FALSE(session_.Busy());
}

// Page functions run in the main frame's main world, known from its creation to its end;
// the ready state needs no call once the current document has fired its load event.
TEST_F(PageSessionTest, MainWorldAndLoadedDocumentFollowTheCurrentDocument) {
  auto created = [&](int id, const std::string& frame, bool isDefault) {
    session_.OnExecutionContextCreated(
        {{"id", id}, {"auxData", {{"frameId", frame}, {"isDefault", isDefault}}}});
  };
  created(1, "main", true);
  created(2, "child", true);
  created(3, "main", false);
  EXPECT_EQ(session_.MainWorld(), 1);
  session_.OnExecutionContextDestroyed(2);
  EXPECT_EQ(session_.MainWorld(), 1);
  session_.OnExecutionContextDestroyed(1);
  EXPECT_EQ(session_.MainWorld(), 0);
  created(4, "main", true);
  session_.OnExecutionContextsCleared();
  EXPECT_EQ(session_.MainWorld(), 0);

  EXPECT_FALSE(session_.CurrentDocumentLoaded());
  session_.OnLoadEventFired();
  EXPECT_TRUE(session_.CurrentDocumentLoaded());
  Navigated("child", "other");
  EXPECT_TRUE(session_.CurrentDocumentLoaded());
  Navigated("main", "new");
  EXPECT_FALSE(session_.CurrentDocumentLoaded());
}

TEST_F(PageSessionTest, NavigateReplyWithoutLoaderEndsBusyUnlessStale) {
  int first = session_.ArmNavigation();
  int second = session_.ArmNavigation();
  session_.OnNavigateReply({{"result", json::object()}}, "https://a/", first);
  EXPECT_TRUE(session_.Busy());
  session_.OnNavigateReply({{"result", {{"loaderId", "new"}}}}, "https://a/", second);
  EXPECT_TRUE(session_.Busy());
  session_.OnNavigateReply({{"result", json::object()}}, "https://a/#part", second);
  EXPECT_FALSE(session_.Busy());
}

TEST_F(PageSessionTest, RefusedNavigationEndsBusyAndLeavesAFailure) {
  int armed = session_.ArmNavigation();
  session_.OnNavigateReply({{"error", {{"message", "Cannot navigate to invalid URL"}}}},
                           "http://[::1", armed);
  EXPECT_FALSE(session_.Busy());
  auto failure = session_.TakePendingFailure();
  ASSERT_TRUE(failure);
  EXPECT_NE(std::string(failure->what()).find("http://[::1"), std::string::npos);
  EXPECT_FALSE(session_.TakePendingFailure());
}

// A submission follows the frame that the browser says it navigates; one that asked for
// no navigation of this tab, or for another window, leaves nothing to wait for.
TEST_F(PageSessionTest, SubmissionFollowsTheFrameItNavigates) {
  session_.ArmSubmission();
  Started();  // the old document, before the request
  session_.OnNavigationRequested("child", "currentTab", "https://a/answer");
  Stopped();
  session_.OnLoadEventFired();
  EXPECT_TRUE(session_.Busy());
  Started("child");
  Stopped("child");
  EXPECT_FALSE(session_.Busy());

  session_.ArmSubmission();
  session_.OnSubmitted();
  EXPECT_FALSE(session_.Busy());
  EXPECT_FALSE(session_.TakePendingFailure());

  for (bool byRequest : {false, true}) {
    session_.ArmSubmission();
    if (byRequest) {
      session_.OnNavigationRequested("main", "newTab", "https://a/answer");
    } else {
      session_.OnWindowOpen("https://a/answer", "_blank");
    }
    session_.OnSubmitted();
    EXPECT_FALSE(session_.Busy());
    auto failure = session_.TakePendingFailure();
    ASSERT_TRUE(failure);
    EXPECT_NE(std::string(failure->what()).find("https://a/answer"), std::string::npos);
  }
}

TEST_F(PageSessionTest, ErrorPageOrFailedRequestIsReportedOnce) {
  int armed = session_.ArmNavigation();
  Navigated("main", "error", "https://down/");
  session_.OnNavigateReply(
      {{"result", {{"loaderId", "error"}, {"errorText", "net::ERR_CONNECTION_REFUSED"}}}},
      "https://down/", armed);
  session_.OnLoadEventFired();
  auto page = session_.TakeUnreachablePage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->frameId, "main");
  EXPECT_EQ(page->url, "https://down/");
  EXPECT_EQ(page->error, "net::ERR_CONNECTION_REFUSED");
  EXPECT_FALSE(session_.TakeUnreachablePage());

  // A submission learns of its error page only from the frame; the page names the error.
  session_.ArmSubmission();
  session_.OnNavigationRequested("main", "currentTab", "https://down/post");
  Navigated("main", "error-2", "https://down/post");
  session_.OnLoadEventFired();
  page = session_.TakeUnreachablePage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->error, "");

  // An empty answer aborts without an error; a request failing without a page fails.
  armed = session_.ArmNavigation();
  session_.OnNavigateReply({{"result", {{"errorText", "net::ERR_ABORTED"}}}}, "https://a/204",
                           armed);
  EXPECT_FALSE(session_.Busy());
  EXPECT_FALSE(session_.TakePendingFailure());
  armed = session_.ArmNavigation();
  session_.OnNavigateReply({{"result", {{"errorText", "net::ERR_BLOCKED"}}}}, "https://a/x", armed);
  EXPECT_FALSE(session_.Busy());
  auto failure = session_.TakePendingFailure();
  ASSERT_TRUE(failure);
  EXPECT_NE(std::string(failure->what()).find("net::ERR_BLOCKED"), std::string::npos);
}

}  // namespace
}  // namespace kobalist
