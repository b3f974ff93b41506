// The browser contract's stage under Wine: the stand-in browser, started by the adapter
// through the relay program beside the test, showing the site the stage writes for it
// (standin_site.h).
#include <windows.h>

#include <string>

#include "base/text_encoding.h"
#include "base/utf8_path.h"
#include "tests/automation/chromium/browser_stage.h"
#include "tests/automation/chromium/windows/standin_site.h"
#include "tests/support/temp_dir.h"
#include "win32/module_path.h"
#include "win32/unique_handle.h"
#include "win32/win32_text.h"

namespace kobalist::testing {
namespace {

// No network: the stand-in only reads the path of an address.
constexpr char kOrigin[] = "http://standin.localhost";

class StandInBrowserStage : public BrowserStage {
 public:
  StandInBrowserStage() {
    // The relay and the browser it starts inherit the variable.
    SetEnvironmentVariableW(L"KOBALIST_STANDIN_SITE", site_.c_str());
  }
  ~StandInBrowserStage() override {
    browser_.QuitBrowser();
    SetEnvironmentVariableW(L"KOBALIST_STANDIN_SITE", nullptr);
  }

  ChromiumBrowser& Browser() override { return browser_; }
  void Serve(std::span<const SitePage> pages) override { standin::WriteSite(site_, pages, posts_); }
  std::u16string Address(const std::string& path) override { return FromUtf8(kOrigin + path); }
  std::vector<SitePost> Posts() override { return standin::ReadPosts(posts_); }
  void Kill(pid_t process) override {
    const UniqueHandle handle(OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(process)));
    if (handle.valid()) TerminateProcess(handle.get(), 1);
  }
  bool Ends(pid_t process, std::chrono::milliseconds within) override {
    const UniqueHandle handle(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process)));
    return !handle.valid() ||
           WaitForSingleObject(handle.get(), static_cast<DWORD>(within.count())) == WAIT_OBJECT_0;
  }
  std::string BrowserName() override { return "standin-browser"; }

 private:
  static ChromiumBrowser::Options Options(const TempDir& profile) {
    ChromiumBrowser::Options options;
    options.profileDir = Utf8FromPath(profile.Path() / "profile");
    options.executable = ToUtf8(FromWide(ThisProgramFolder() + L"standin-browser.exe"));
    // Should a test fail half-way, its relay and browser end with the test program.
    options.endWithThisProgram = true;
    return options;
  }

  TempDir folder_;
  const std::filesystem::path site_ = folder_.Path() / "site.json";
  const std::filesystem::path posts_ = folder_.Path() / "posts.jsonl";
  ChromiumBrowser browser_{Options(folder_)};
};

}  // namespace

std::unique_ptr<BrowserStage> MakeBrowserStage() { return std::make_unique<StandInBrowserStage>(); }

}  // namespace kobalist::testing
