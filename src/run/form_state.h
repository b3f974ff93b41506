#pragma once

#include <string>

namespace kobalist {

// State of the main window that outlives a run: the run sets both fields, the stop
// command clears keepRunning, a drop on the path field sets filePath.
struct FormState {
  std::u16string filePath;
  bool keepRunning = false;
};

}  // namespace kobalist
