/*
 * Finds the browser program on PATH and supplies the extra start arguments that running as root
 * calls for.
 */
#include <unistd.h>

#include "automation/chromium/browser_program.h"
#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/chromium_texts.h"
#include "automation/chromium/relay/chromium_process_posix.h"

namespace kobalist {

std::string FindBrowserProgram(const std::string& chosen) {
  // A chosen program is looked up alone: when it is missing, the call throws instead of falling
  // back to the three default names.
  std::string executable = chosen.empty()
                               ? FindExecutable({"chromium", "chromium-browser", "google-chrome"})
                               : FindExecutable({chosen});
  if (executable.empty()) {
    throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                          chosen.empty() ? chromium_texts::kNoBrowserOnPath
                                         : chromium_texts::BrowserNotFound(chosen));
  }
  return executable;
}

// The effective user id decides, so a start through sudo gets both arguments too.
std::vector<std::string> PlatformBrowserArguments() {
  // The sandbox refuses to run as root.
  if (geteuid() == 0) return {"--no-sandbox", "--test-type"};
  return {};
}

}  // namespace kobalist
