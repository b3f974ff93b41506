#pragma once

#include <sys/types.h>

namespace kobalist::demo {

// Figures of other processes, from /proc, for the benchmarks.

// The memory of a process and of everything it started, as the sum of their proportional
// set sizes (PSS, from /proc/PID/smaps_rollup), so that pages they share count once; in
// KiB. 0 for a process that does not run.
long TreePssKiB(pid_t root);

// The proportional set size of that one process, in KiB; 0 for one that does not run.
long PssKiB(pid_t pid);

// The CPU time that process has used, all its threads, in seconds (from the scheduler's
// nanosecond counts in /proc/PID/task/*/schedstat); 0 for one that does not run.
double CpuSecondsOf(pid_t pid);

}  // namespace kobalist::demo
