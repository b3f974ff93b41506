/*
 * Answers the program's prompts from values set beforehand, keeps a record of what was shown, and
 * can fill in the login page before it answers the login prompt.
 */
#include "tests/support/desktop/scripted_user.h"

namespace kobalist::demo {

void ScriptedUser::ShowMessage(const std::u16string& text) { messages_.push_back(text); }

bool ScriptedUser::AskOkCancel(const std::u16string&) {
  if (!firstPrompt_) firstPrompt_ = std::chrono::steady_clock::now();
  ++loginPrompts_;
  // The login is finished before the answer is returned, and is skipped when the answer is Cancel.
  if (login_ && loginAnswer_ && browsers_) LogIn(*login_);
  return loginAnswer_;
}

QString ScriptedUser::ChooseOpenFile(const QStringList&) { return chosenFile_; }

void ScriptedUser::LogIn(const Login& login) {
  for (std::unique_ptr<BrowserWindow>& window : browsers_->OpenWindows()) {
    if (window->LocationURL().find(u"/login") == std::u16string::npos) continue;
    const FormField fields[] = {{u"login_id", login.id}, {u"password", login.password}};
    window->FillAndSubmitForm(fields, u"login_id");
    window->WaitWhileBusy();
    window->WaitForReadyStateComplete();
    // Only the first window on a login page is served.
    return;
  }
}

}  // namespace kobalist::demo
