#pragma once

#include <sys/types.h>

namespace kobalist {

// After Browser.close: waits for the relay to end (it ends after its browser) and for the
// browser, each for a bounded while, and ends by force what lingers, the relay first, whose
// end closes the browser's pipe. A process id of 0 stands for none.
void AwaitBrowserEnd(pid_t relayPid, pid_t browserPid);

}  // namespace kobalist
