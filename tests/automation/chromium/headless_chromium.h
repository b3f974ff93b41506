#pragma once

#include <functional>
#include <string>
#include <vector>

#include "automation/chromium/chromium_browser.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "base/utf8_path.h"
#include "run/run_host.h"
#include "run/user_prompt.h"
#include "tests/support/failure_text.h"
#include "tests/support/temp_dir.h"

namespace kobalist::testing {

// A headless Chromium with a throw-away profile, ended with the object (or with the test
// program, should that end first).
class HeadlessChromium {
 public:
  HeadlessChromium() : browser_(Options(profile_)) {}
  ~HeadlessChromium() { browser_.QuitBrowser(); }
  HeadlessChromium(const HeadlessChromium&) = delete;
  HeadlessChromium& operator=(const HeadlessChromium&) = delete;

  ChromiumBrowser& browser() { return browser_; }
  std::string ProfileDir() const { return Utf8FromPath(profile_.Path()); }

 private:
  static ChromiumBrowser::Options Options(const TempDir& profile) {
    ChromiumBrowser::Options options;
    options.headless = true;
    options.profileDir = Utf8FromPath(profile.Path());
    options.endWithThisProgram = true;
    return options;
  }

  TempDir profile_;
  ChromiumBrowser browser_;
};

// The browser that the tests of one test program share; closed when the program ends.
inline ChromiumBrowser& SharedHeadlessChromium() {
  static HeadlessChromium shared;
  return shared.browser();
}

// The status texts in the order shown.
class RecordedStatus : public StatusDisplay {
 public:
  std::vector<std::string> texts;
  void ShowStatus(const std::u16string& text) override { texts.push_back(ToUtf8(text)); }
};

class IgnoredStatus : public StatusDisplay {
 public:
  void ShowStatus(const std::u16string&) override {}
};

// Answers OK to the login prompt; the tests log in on their own.
class OkPrompt : public UserPrompt {
 public:
  void ShowMessage(const std::u16string&) override {}
  bool AskOkCancel(const std::u16string&) override { return true; }
};

}  // namespace kobalist::testing
