/*
 * Blocks until the user answers, keeping the converted text and title alive for the whole call;
 * closing the OK/Cancel box counts as Cancel and gives false.
 */
#include "window_win32/win32_user_prompt.h"

#include "form/window_texts.h"
#include "win32/win32_text.h"

namespace kobalist {

void Win32UserPrompt::ShowMessage(const std::u16string& text) {
  MessageBoxW(owner_, WideText(text).c_str(), WideText(window_texts::kTitle).c_str(), MB_OK);
}

bool Win32UserPrompt::AskOkCancel(const std::u16string& text) {
  return MessageBoxW(owner_, WideText(text).c_str(), WideText(window_texts::kTitle).c_str(),
                     MB_OKCANCEL | MB_DEFBUTTON1) == IDOK;
}

}  // namespace kobalist
