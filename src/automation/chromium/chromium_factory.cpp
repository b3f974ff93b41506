#include "automation/browser_factory.h"
#include "automation/chromium/chromium_browser.h"

namespace kobalist {
namespace {

// A browser that is ended with the object, for sessions that must leave nothing behind.
class QuittingChromiumBrowser : public ChromiumBrowser {
 public:
  using ChromiumBrowser::ChromiumBrowser;
  ~QuittingChromiumBrowser() override { QuitBrowser(); }
  QuittingChromiumBrowser(const QuittingChromiumBrowser&) = delete;
  QuittingChromiumBrowser& operator=(const QuittingChromiumBrowser&) = delete;
};

}  // namespace

std::unique_ptr<BrowserApplication> MakeBrowserApplication(const BrowserAdapterOptions& options) {
  ChromiumBrowserOptions chromium;
  chromium.headless = options.headless;
  chromium.profileDir = options.profileDir;
  chromium.endWithThisProgram = options.endWithThisProgram;
  if (options.quitWhenDestroyed) return std::make_unique<QuittingChromiumBrowser>(chromium);
  return std::make_unique<ChromiumBrowser>(chromium);
}

}  // namespace kobalist
