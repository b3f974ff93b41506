#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "automation/chromium/chromium_browser.h"
#include "tests/automation/chromium/site_page.h"

namespace kobalist::testing {

// A browser of one platform as the browser contract's tests meet it: the adapter under test
// over that browser, the site it shows, and a hand on the browser's processes. Each stage has
// a browser of its own, started by its first use and ended with the stage.
class BrowserStage {
 public:
  virtual ~BrowserStage() = default;

  virtual ChromiumBrowser& Browser() = 0;
  // Serves the pages from now on.
  virtual void Serve(std::span<const SitePage> pages) = 0;
  // The full address of a path of the site.
  virtual std::u16string Address(const std::string& path) = 0;
  // The form submissions the site received, in order.
  virtual std::vector<SitePost> Posts() = 0;
  // Ends a process at once, as a crash or the task manager would.
  virtual void Kill(pid_t process) = 0;
  // True once the process has ended, within the time.
  virtual bool Ends(pid_t process, std::chrono::milliseconds within) = 0;
  // The browser's name as the adapter's failures give it.
  virtual std::string BrowserName() = 0;
};

// The stage of the platform this test program is built for.
std::unique_ptr<BrowserStage> MakeBrowserStage();

}  // namespace kobalist::testing
