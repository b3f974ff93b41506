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
  void Lifecycle(const std::string& frame, const std::string& loader, const std::string& name) {
    session_.OnPageEvent("Page.lifecycleEvent",
                         {{"frameId", frame}, {"loaderId", loader}, {"name", name}});
  }
  void Loading(const std::string& method) { session_.OnPageEvent(method, {{"frameId", "main"}}); }

  PageSession session_{"main", "session"};
};

TEST_F(PageSessionTest, BusyUntilTheNewDocumentHasLoaded) {
  session_.ArmBusy();
  Lifecycle("main", "old", "load");
  Loading("Page.frameStartedLoading");
  Navigated("main", "new");
  Lifecycle("main", "new", "DOMContentLoaded");
  Navigated("child", "other");
  Lifecycle("child", "other", "load");
  EXPECT_TRUE(session_.Busy());
  Lifecycle("main", "new", "load");
  EXPECT_FALSE(session_.Busy());
}

TEST_F(PageSessionTest, LoadStoppingWithoutNewDocumentEndsBusyButNotAStaleStop) {
  session_.ArmBusy();
  Loading("Page.frameStoppedLoading");
  EXPECT_TRUE(session_.Busy());
  Loading("Page.frameStartedLoading");
  Loading("Page.frameStoppedLoading");
  EXPECT_FALSE(session_.Busy());
}

TEST_F(PageSessionTest, NavigateReplyWithoutLoaderEndsBusyUnlessStale) {
  int first = session_.ArmBusy();
  int second = session_.ArmBusy();
  session_.OnNavigateReply({{"result", json::object()}}, "https://a/", first);
  EXPECT_TRUE(session_.Busy());
  session_.OnNavigateReply({{"result", {{"loaderId", "new"}}}}, "https://a/", second);
  EXPECT_TRUE(session_.Busy());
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
  EXPECT_NE(failure->find("http://[::1"), std::string::npos);
  EXPECT_FALSE(session_.TakePendingFailure());
}

}  // namespace
}  // namespace kobalist
