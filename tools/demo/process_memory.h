#pragma once

#include <sys/types.h>

namespace kobalist::demo {

// The memory of a process and of everything it started, as the sum of their proportional
// set sizes (PSS, from /proc/PID/smaps_rollup), so that pages they share count once; in
// KiB. 0 for a process that does not run.
long TreePssKiB(pid_t root);

}  // namespace kobalist::demo
