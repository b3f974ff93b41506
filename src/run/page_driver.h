#pragma once

#include <span>
#include <string>

#include "run/page_markup.h"

namespace kobalist {

// A value for the first element of a form page with that name.
struct FormField {
  std::u16string name;
  std::u16string value;
};

// One browser window, as the marketplace pages need it. Every operation may throw
// OperationFailure: the window is gone, there is no document, no element has the name.
// Each operation is one exchange with the page where the browser allows it.
class PageDriver {
 public:
  virtual ~PageDriver() = default;

  // Starts loading url and returns at once.
  virtual void Navigate(const std::u16string& url) = 0;
  // Returns once the window is no longer busy and then the document's ready state is
  // "complete". No time limit; the tool's window handles no events meanwhile.
  virtual void WaitForReady() = 0;
  // Waits as WaitForReady does and reads the ready document's markup.
  virtual PageMarkup WaitForReadyAndRead() = 0;
  // The current document's markup.
  virtual PageMarkup ReadMarkup() = 0;
  // Sets the value property of the first element named by each field, in order and raising
  // no events, then script-submits the form that owns the first element named submitter.
  virtual void FillAndSubmit(std::span<const FormField> fields,
                             const std::u16string& submitter) = 0;
};

}  // namespace kobalist
