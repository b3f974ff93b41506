#pragma once

namespace kobalist {

// For a child just forked from a program that may run threads, so async-signal-safe only:
// puts in, out and err on the standard streams, closes every other descriptor, clears the
// signal mask and runs argv[0] (argv ends with nullptr); exits with 127 when that fails.
[[noreturn]] void ExecInForkedChild(char* const argv[], int in, int out, int err);

}  // namespace kobalist
