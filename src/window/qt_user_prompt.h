#pragma once

#include "run/user_prompt.h"

namespace kobalist {

// The tool's message boxes as QMessageBox: no icon, caption "Kobalist", modal over the
// tool's window.
class QtUserPrompt : public UserPrompt {
 public:
  void ShowMessage(const std::u16string& text) override;
  bool AskOkCancel(const std::u16string& text) override;
};

}  // namespace kobalist
