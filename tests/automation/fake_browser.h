/*
 * Keeps a browser's windows in memory and plays the browser and window ports over them. Each call
 * goes through the browser's single Record, which logs first and may throw afterwards, so a
 * failing call is still in the log. A handle holds only a reference to the browser and a window
 * index: two handles on one window see the same address, and the browser must outlive them.
 */
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "automation/browser_port.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"

namespace kobalist::testing {

// A browser whose windows write every call into one shared log ("Navigate w2 <url>"),
// so tests can check the order of calls across windows and status texts. A call whose
// name is in failingCalls throws OperationFailure.
class FakeBrowser : public BrowserApplication {
 public:
  struct Window {
    std::string id;
    std::u16string address;
  };

  std::vector<std::string> log;
  std::set<std::string> failingCalls;
  // Handles find their window by position, so appending is fine, but erasing or reordering entries
  // would turn a handle to another window.
  std::vector<Window> windows;

  void AddWindow(std::u16string address) {
    // The size is read before the push, so ids count from 1: with two windows present the next is
    // "w3".
    windows.push_back({"w" + std::to_string(windows.size() + 1), std::move(address)});
  }

  void Record(const std::string& call, const std::string& detail) {
    log.push_back(detail.empty() ? call : call + " " + detail);
    // The bare call name is compared, without window id or detail, so "Navigate" fails for every
    // window.
    if (failingCalls.contains(call))
      throw OperationFailure(FailureKind::kCallFailed, u"失敗: " + FromUtf8(call));
  }

  void StartWithoutWindow() override { Record("StartWithoutWindow", ""); }

  std::vector<std::unique_ptr<BrowserWindow>> OpenWindows() override {
    Record("OpenWindows", "");
    std::vector<std::unique_ptr<BrowserWindow>> handles;
    for (size_t i = 0; i < windows.size(); ++i)
      handles.push_back(std::make_unique<Handle>(*this, i));
    return handles;
  }

  std::unique_ptr<BrowserWindow> NewWindow(int width, int height) override {
    // Added before the log entry, which needs its id; if "NewWindow" is set to fail, the window
    // stays in the list.
    AddWindow(u"about:blank");
    Record("NewWindow",
           windows.back().id + " " + std::to_string(width) + "x" + std::to_string(height));
    return std::make_unique<Handle>(*this, windows.size() - 1);
  }

 private:
  class Handle : public BrowserWindow {
   public:
    Handle(FakeBrowser& browser, size_t index) : browser_(browser), index_(index) {}

    std::u16string LocationURL() override {
      Record("LocationURL", "");
      return browser_.windows[index_].address;
    }
    void Navigate(const std::u16string& url) override {
      Record("Navigate", ToUtf8(url));
      // Reached only when Record did not throw, so a failed navigation keeps the old address.
      browser_.windows[index_].address = url;
    }
    void SetVisible(bool visible) override { Record("SetVisible", visible ? "true" : "false"); }
    void WaitWhileBusy() override { Record("WaitWhileBusy", ""); }
    void WaitForReadyStateComplete() override { Record("WaitForReadyStateComplete", ""); }
    std::u16string ReadyRootOuterHTML() override {
      Record("ReadyRootOuterHTML", "");
      return u"<html>ready " + FromUtf8(id()) + u"</html>";
    }
    std::u16string RootOuterHTML() override {
      Record("RootOuterHTML", "");
      return u"<html>" + FromUtf8(id()) + u"</html>";
    }
    void FillAndSubmitForm(std::span<const FormField> fields,
                           const std::u16string& submitter) override {
      // Submitter "go" with field q=1 on the first window is logged as "FillAndSubmitForm w1 go
      // q=1".
      std::string detail = ToUtf8(submitter);
      for (const FormField& field : fields) {
        detail += " " + ToUtf8(field.name) + "=" + ToUtf8(field.value);
      }
      Record("FillAndSubmitForm", detail);
    }

   private:
    const std::string& id() const { return browser_.windows[index_].id; }
    void Record(const std::string& call, const std::string& detail) {
      browser_.Record(call, detail.empty() ? id() : id() + " " + detail);
    }

    FakeBrowser& browser_;
    size_t index_;
  };
};

}  // namespace kobalist::testing
