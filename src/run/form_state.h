#pragma once

#include <string>

namespace kobalist {

// State of the main window that outlives a run: the run sets both fields (filePath from
// the path field as the run starts), the stop command clears keepRunning.
struct FormState {
  std::u16string filePath;
  bool keepRunning = false;
};

}  // namespace kobalist
