// The browser contract's stage on Linux: a headless Chromium of its own over a local page
// server.
#include <signal.h>

#include <nlohmann/json.hpp>

#include "automation/chromium/relay/process_end_posix.h"
#include "base/text_encoding.h"
#include "tests/automation/chromium/browser_stage.h"
#include "tests/automation/chromium/headless_chromium.h"
#include "tests/automation/chromium/test_page_server.h"

namespace kobalist::testing {
namespace {

// A page that never answers is held back longer than any test waits.
constexpr int kNeverMs = 60000;

std::string Markup(const SitePage& page) {
  // The dialog's text goes through JSON so that quotes and line breaks in it still make a valid
  // JavaScript string: alert with the text say "hi" becomes alert("say \"hi\""). The script stands
  // ahead of the page's own markup, so the dialog opens before that markup is parsed.
  const std::string dialog =
      page.dialog.empty()
          ? ""
          : "<script>" + page.dialog + "(" + nlohmann::json(page.dialogText).dump() + ")</script>";
  return "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body>" + dialog + page.body +
         "</body></html>";
}

class HeadlessChromiumStage : public BrowserStage {
 public:
  ChromiumBrowser& Browser() override { return chromium_.browser(); }
  void Serve(std::span<const SitePage> pages) override {
    for (const SitePage& page : pages) {
      // A path served before is replaced; paths not named in this call stay as they were. The
      // server cuts the long wait short when it stops, so a page that never loads does not hold up
      // the end of a test.
      server_.SetPage(page.path, Markup(page), page.neverLoads ? kNeverMs : 0);
    }
  }
  std::u16string Address(const std::string& path) override {
    return FromUtf8(server_.BaseUrl() + path);
  }
  std::vector<SitePost> Posts() override {
    std::vector<SitePost> posts;
    for (const TestPageServer::Post& post : server_.Posts())
      posts.push_back({post.path, post.fields});
    return posts;
  }
  void Kill(pid_t process) override { kill(process, SIGKILL); }
  bool Ends(pid_t process, std::chrono::milliseconds within) override {
    return relay::WaitForProcessEnd(process, static_cast<int>(within.count()));
  }
  std::string BrowserName() override { return "Chromium"; }

 private:
  HeadlessChromium chromium_;
  // Declared after chromium_ and so destroyed before it: held-back answers are released while the
  // browser object still exists.
  TestPageServer server_;
};

}  // namespace

std::unique_ptr<BrowserStage> MakeBrowserStage() {
  return std::make_unique<HeadlessChromiumStage>();
}

}  // namespace kobalist::testing
