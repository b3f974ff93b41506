#pragma once

#include <sys/types.h>

namespace kobalist::relay {

// True when the process has ended (or never was) within the time, waiting on a pidfd
// rather than polling; it need not be our child.
bool WaitForProcessEnd(pid_t pid, int milliseconds);

}  // namespace kobalist::relay
