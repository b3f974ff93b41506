#pragma once

#include <sys/types.h>

#include "automation/browser_port.h"
#include "automation/chromium/chromium_browser.h"

namespace kobalist::demo {

// The process id of the browser that this platform's browser adapter (Chromium on Linux)
// made by MakeBrowserApplication runs; 0 when none runs. For the demo's memory figures and
// for tests that tell one browser process from another.
inline pid_t BrowserProcessId(BrowserApplication& browsers) {
  return dynamic_cast<ChromiumBrowser&>(browsers).ProcessId();
}

// The process id of that browser adapter's relay, the process that holds the browser's
// DevTools pipe for it; 0 when none runs.
inline pid_t RelayProcessId(BrowserApplication& browsers) {
  return dynamic_cast<ChromiumBrowser&>(browsers).RelayProcessIdForTesting();
}

// What crossed the DevTools pipe of that browser adapter's connection since it was made.
inline DevToolsConnection::Traffic BrowserPipeTraffic(BrowserApplication& browsers) {
  return dynamic_cast<ChromiumBrowser&>(browsers).PipeTraffic();
}

}  // namespace kobalist::demo
