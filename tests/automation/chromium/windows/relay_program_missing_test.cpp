// This test program stands in a folder of its own, without the relay program beside it: a
// browser start then fails naming the relay program it looked for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "automation/chromium/chromium_browser.h"
#include "base/operation_failure.h"
#include "base/utf8_path.h"
#include "tests/support/temp_dir.h"

namespace kobalist {
namespace {

TEST(RelayProgramMissing, ABrowserStartFailsNamingTheRelayProgram) {
  testing::TempDir profile;
  ChromiumBrowser::Options options;
  options.profileDir = Utf8FromPath(profile.Path());
  options.executable = Utf8FromPath(profile.Path() / "browser.exe");
  ChromiumBrowser browser(options);
  try {
    browser.OpenWindows();
    ADD_FAILURE() << "a browser started without the relay";
  } catch (const OperationFailure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::kApplicationUnavailable);
    EXPECT_THAT(failure.what(), ::testing::HasSubstr("without-relay\\kobalist-browser-relay.exe"));
  }
}

}  // namespace
}  // namespace kobalist
