#pragma once

#include <windows.h>

#include "run/user_prompt.h"

namespace kobalist {

// The tool's message boxes on Windows: MessageBoxW captioned "Kobalist", no icon, OK the
// default, owned by the main window once there is one.
class Win32UserPrompt : public UserPrompt {
 public:
  void SetOwner(HWND owner) { owner_ = owner; }

  void ShowMessage(const std::u16string& text) override;
  bool AskOkCancel(const std::u16string& text) override;

 private:
  HWND owner_ = nullptr;
};

}  // namespace kobalist
