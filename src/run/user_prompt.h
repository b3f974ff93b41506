#pragma once

#include <string>

namespace kobalist {

// Modal message boxes of the tool: no icon, captioned "Kobalist". The window supplies
// the real one; tests answer through a fake.
class UserPrompt {
 public:
  virtual ~UserPrompt() = default;

  // The text with an OK button; returns when closed.
  virtual void ShowMessage(const std::u16string& text) = 0;
  // The text with OK (the default) and Cancel; true for OK, false for Cancel or closing.
  virtual bool AskOkCancel(const std::u16string& text) = 0;
};

}  // namespace kobalist
