#pragma once

#include <string>

#include "run/run_options.h"

namespace kobalist {

// Where progress texts go: the window's status label.
class StatusDisplay {
 public:
  virtual ~StatusDisplay() = default;
  virtual void ShowStatus(const std::u16string& text) = 0;
};

// What the run needs of the main window.
class RunHost : public StatusDisplay {
 public:
  // The window's inputs as they stand now.
  virtual RunOptions CurrentOptions() = 0;
  // A modal message with an OK button; returns when it is closed.
  virtual void ShowMessage(const std::u16string& text) = 0;
  // The message that the run ended at a stop, shown as ShowMessage shows it; a window
  // that was closed during the run has no one to tell and drops it.
  virtual void ShowStopMessage(const std::u16string& text) = 0;
  // One pass over the window events that are waiting (the stop command among them).
  virtual void ProcessPendingEvents() = 0;
};

}  // namespace kobalist
