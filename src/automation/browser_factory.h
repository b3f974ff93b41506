#pragma once

#include <memory>
#include <string>

#include "automation/browser_port.h"

namespace kobalist {

// What the program asks of this platform's browser. Each browser adapter folder defines
// MakeBrowserApplication for its platform; the build links one.
struct BrowserAdapterOptions {
  // Without windows (tests).
  bool headless = false;
  // The browser's profile folder, where the seller's login lives; empty: the program's own
  // default folder of this user.
  std::string profileDir;
  // A browser started here ends when this program ends, however it ends (tests, the demo).
  // Otherwise it belongs to the user and runs on.
  bool endWithThisProgram = false;
  // The browser ends when the object made ends, started here or not (tests, the demo);
  // the program never asks for it, since the browser is the user's.
  bool quitWhenDestroyed = false;
};

std::unique_ptr<BrowserApplication> MakeBrowserApplication(const BrowserAdapterOptions& options);

}  // namespace kobalist
