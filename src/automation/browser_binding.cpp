#include "automation/browser_binding.h"

#include <utility>

#include "automation/automation_texts.h"
#include "automation/binding_step.h"
#include "automation/browser_port.h"
#include "base/operation_failure.h"
#include "run/run_texts.h"

namespace kobalist {
namespace {

constexpr char16_t kWindowMatch[] = u"dmm";
constexpr int kMarketplaceWindowWidth = 700;
constexpr int kMarketplaceWindowHeight = 550;
constexpr int kLinkWindowWidth = 900;
constexpr int kLinkWindowHeight = 950;

}  // namespace

class BrowserBinding::WindowPage : public PageDriver {
 public:
  explicit WindowPage(std::unique_ptr<BrowserWindow> window) : window_(std::move(window)) {}

  BrowserWindow& window() { return *window_; }

  void Navigate(const std::u16string& url) override { window_->Navigate(url); }
  void WaitForReady() override { window_->WaitForReadyStateComplete(); }
  PageMarkup WaitForReadyAndRead() override { return PageMarkup(window_->ReadyRootOuterHTML()); }
  PageMarkup ReadMarkup() override { return PageMarkup(window_->RootOuterHTML()); }
  void FillAndSubmit(std::span<const FormField> fields, const std::u16string& submitter) override {
    window_->FillAndSubmitForm(fields, submitter);
  }

 private:
  std::unique_ptr<BrowserWindow> window_;
};

BrowserBinding::BrowserBinding(BrowserApplication& browsers, UserPrompt& prompt)
    : browsers_(browsers), prompt_(prompt) {}

BrowserBinding::~BrowserBinding() = default;

void BrowserBinding::StartBrowser() { browsers_.StartWithoutWindow(); }

PageDriver& BrowserBinding::AcquireMarketplaceWindow(const std::u16string& listingPageAddress,
                                                     StatusDisplay& status) {
  browser_.reset();
  for (auto& window : browsers_.OpenWindows()) {
    if (window->LocationURL().find(kWindowMatch) == std::u16string::npos) continue;
    // A window closed meanwhile, or one whose page crashed and does not answer, is passed
    // over: the next one, or a new window, serves instead.
    try {
      window->Navigate(listingPageAddress);
      window->SetVisible(true);
    } catch (const OperationFailure& failure) {
      if (failure.kind() == FailureKind::kWindowClosed) continue;
      throw;
    }
    browser_ = std::make_unique<WindowPage>(std::move(window));
    break;
  }
  if (!browser_) {
    status.ShowStatus(run_texts::kStartingBrowserStatus);
    browser_ = std::make_unique<WindowPage>(
        browsers_.NewWindow(kMarketplaceWindowWidth, kMarketplaceWindowHeight));
    browser_->window().Navigate(listingPageAddress);
  }
  status.ShowStatus(u"");
  browser_->WaitForReady();
  status.ShowStatus(u"");
  return *browser_;
}

bool BrowserBinding::AskForLogin() { return prompt_.AskOkCancel(automation_texts::kLoginPrompt); }

void BrowserBinding::OpenLinkWindow(const std::u16string& url) {
  std::unique_ptr<BrowserWindow> window;
  AttemptStep([&] { window = browsers_.NewWindow(kLinkWindowWidth, kLinkWindowHeight); });
  // Without a window the later steps have nothing to act on. With one, each step is attempted on
  // its own, so a failed navigation still goes on to the waits.
  if (!window) return;
  AttemptStep([&] { window->Navigate(url); });
  AttemptStep([&] { window->WaitWhileBusy(); });
  AttemptStep([&] { window->WaitForReadyStateComplete(); });
}

}  // namespace kobalist
