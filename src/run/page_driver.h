#pragma once

#include <string>

namespace kobalist {

// One browser window, as the marketplace pages need it. Every operation may throw
// OperationFailure: the window is gone, there is no document, no element has the name.
class PageDriver {
 public:
  virtual ~PageDriver() = default;

  // Starts loading url and returns at once.
  virtual void Navigate(const std::u16string& url) = 0;
  // Returns once the window is no longer busy and then the document's ready state is
  // "complete". No time limit; the tool's window handles no events meanwhile.
  virtual void WaitForReady() = 0;
  // Markup that holds the page's body notices (the engine's "element at index 1").
  virtual std::u16string ReadInnerHTML() = 0;
  // The whole document's markup from its root tag on.
  virtual std::u16string ReadOuterHTML() = 0;
  // Sets the value property of the first element named name, raising no events.
  virtual void SetValueByName(const std::u16string& name, const std::u16string& value) = 0;
  // Script-submits the form that owns the first element named name.
  virtual void SubmitFormByName(const std::u16string& name) = 0;
};

}  // namespace kobalist
