/*
 * Waits for the relay, then for the browser, and signals whichever outlasts its wait.
 */
#include <signal.h>

#include "automation/chromium/browser_end.h"
#include "automation/chromium/relay/process_end_posix.h"

namespace kobalist {

void AwaitBrowserEnd(pid_t relayPid, pid_t browserPid) {
  // Applies to each wait by itself: three waits can add up to 30 seconds.
  constexpr int kQuitMilliseconds = 10000;
  // A relay that lingers ends its browser at SIGTERM.
  if (relayPid > 0 && !relay::WaitForProcessEnd(relayPid, kQuitMilliseconds)) {
    kill(relayPid, SIGTERM);
    if (!relay::WaitForProcessEnd(relayPid, kQuitMilliseconds)) kill(relayPid, SIGKILL);
  }
  if (browserPid > 0 && !relay::WaitForProcessEnd(browserPid, kQuitMilliseconds)) {
    kill(browserPid, SIGKILL);
  }
}

}  // namespace kobalist
