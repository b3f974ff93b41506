#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "run/page_driver.h"

namespace kobalist {

// One top-level browser window (a tab), as the browser binding drives it. Every
// operation may throw OperationFailure: the window was closed, the browser ended, the
// page lacks the element. A handle never outlives the BrowserApplication that gave it.
class BrowserWindow {
 public:
  virtual ~BrowserWindow() = default;

  // The address the window shows.
  virtual std::u16string LocationURL() = 0;
  // Starts loading url and returns at once; the window is busy from this call on.
  virtual void Navigate(const std::u16string& url) = 0;
  // Visible brings the window to the front.
  virtual void SetVisible(bool visible) = 0;
  // Blocks while the window is busy: from a navigation or form submission request until
  // the new document has finished loading. Returns at once when nothing was requested.
  virtual void WaitWhileBusy() = 0;
  // Blocks while the window is busy, as WaitWhileBusy does, and until the current document's
  // ready state is "complete"; the two waits may overlap.
  virtual void WaitForReadyStateComplete() = 0;
  // Blocks as WaitForReadyStateComplete does, then reads the document's root element with
  // its own tags; one exchange with the page where the document is not ready yet.
  virtual std::u16string ReadyRootOuterHTML() = 0;
  // The current document's root element with its own tags.
  virtual std::u16string RootOuterHTML() = 0;
  // Assigns each field's value to the value property of the first element whose name
  // attribute is its name, in order, then script-submits the form that owns the first
  // element named submitter, in one exchange; the window is busy from this call on.
  virtual void FillAndSubmitForm(std::span<const FormField> fields,
                                 const std::u16string& submitter) = 0;
};

// The browser as a whole: its open windows and new ones.
class BrowserApplication {
 public:
  virtual ~BrowserApplication() = default;

  // Starts the browser when none runs, without a window and without waiting until it
  // answers, so that its start goes on while the caller does other work; the next call
  // meets it started. Throws OperationFailure when it cannot be started.
  virtual void StartWithoutWindow() = 0;
  // The open windows in the order they were created.
  virtual std::vector<std::unique_ptr<BrowserWindow>> OpenWindows() = 0;
  // A new top-level window of its own, visible in front with that outer size in pixels,
  // showing a blank page. Made at its size in one step, the window never shows at another.
  virtual std::unique_ptr<BrowserWindow> NewWindow(int width, int height) = 0;
};

}  // namespace kobalist
