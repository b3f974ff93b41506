#pragma once

#include <QString>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "automation/browser_port.h"
#include "run/user_prompt.h"
#include "window/file_chooser.h"

namespace kobalist::demo {

// Stands in for the person at the screen: picks the workbook in the Open dialog, logs in
// on the marketplace's login page when the login prompt asks, and reads every message.
class ScriptedUser : public UserPrompt, public FileChooser {
 public:
  struct Login {
    std::u16string id;
    std::u16string password;
  };

  // Where the marketplace window is found at the login prompt; borrowed. Until it is
  // given, the login prompt is answered without touching a browser.
  void LogInThrough(BrowserApplication& browsers) { browsers_ = &browsers; }

  void ChooseFile(QString path) { chosenFile_ = std::move(path); }
  // Without a login, the prompt is answered without touching the browser.
  void LogInAs(std::optional<Login> login) { login_ = std::move(login); }
  // The answer to the login prompt: true for OK.
  void AnswerLoginWith(bool ok) { loginAnswer_ = ok; }

  // Every message shown, in order; the login prompt not included.
  const std::vector<std::u16string>& Messages() const { return messages_; }
  int LoginPromptsSeen() const { return loginPrompts_; }
  // When the first login prompt was shown.
  std::optional<std::chrono::steady_clock::time_point> FirstPromptTime() const {
    return firstPrompt_;
  }

  void ShowMessage(const std::u16string& text) override;
  bool AskOkCancel(const std::u16string& text) override;
  QString ChooseOpenFile(const QStringList& filters) override;

 private:
  // Fills and sends the login form of the window that shows the login page, as a seller
  // would before pressing OK; one already logged in sees no login page and just says OK.
  void LogIn(const Login& login);

  BrowserApplication* browsers_ = nullptr;
  QString chosenFile_;
  std::optional<Login> login_;
  bool loginAnswer_ = true;
  std::vector<std::u16string> messages_;
  int loginPrompts_ = 0;
  std::optional<std::chrono::steady_clock::time_point> firstPrompt_;
};

}  // namespace kobalist::demo
