#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "form/window_platform.h"
#include "run/user_prompt.h"

namespace kobalist::testing {

// Records every message box; onMessage runs while a box would be open.
class RecordingPrompt : public UserPrompt {
 public:
  std::vector<std::u16string> messages;
  std::function<void(const std::u16string&)> onMessage;
  bool okCancelAnswer = true;

  void ShowMessage(const std::u16string& text) override {
    messages.push_back(text);
    if (onMessage) onMessage(text);
  }
  bool AskOkCancel(const std::u16string& text) override {
    messages.push_back(text);
    if (onMessage) onMessage(text);
    return okCancelAnswer;
  }
};

// Records the window's calls on the bindings; onOpenLink runs while the link page loads.
class RecordingWindowPlatform : public WindowPlatform {
 public:
  std::vector<std::u16string> boundWorkbooks;
  std::vector<std::u16string> openedLinks;
  std::function<void()> onOpenLink;
  // Runs while the chosen workbook is being opened, as a binding that starts the office.
  std::function<void(StatusDisplay&)> onBind;
  bool failBinding = false;

  void BindChosenWorkbook(const std::u16string& path, StatusDisplay& status) override {
    boundWorkbooks.push_back(path);
    if (onBind) onBind(status);
    if (failBinding) throw std::runtime_error("no spreadsheet application");
  }
  void OpenLinkWindow(const std::u16string& url) override {
    openedLinks.push_back(url);
    if (onOpenLink) onOpenLink();
  }
};

}  // namespace kobalist::testing
