// The browser's name in failure texts, told by its program's file name.
#include <gtest/gtest.h>

#include "automation/chromium/browser_program.h"

namespace kobalist {
namespace {

TEST(BrowserDisplayNameTest, TheNameTheSellerKnowsTheBrowserBy) {
  const struct {
    const char* executable;
    const char* name;
  } cases[] = {
      {"C:/Program Files (x86)/Microsoft/Edge/Application/msedge.exe", "Microsoft Edge"},
      {"C:/Program Files/Google/Chrome/Application/CHROME.EXE", "Google Chrome"},
      {"/usr/bin/chromium", "Chromium"},
      {"/usr/bin/google-chrome", "Google Chrome"},
      {"/opt/brave/brave", "brave"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BrowserDisplayName(c.executable), c.name) << c.executable;
}

}  // namespace
}  // namespace kobalist
