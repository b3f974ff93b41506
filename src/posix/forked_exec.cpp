/*
 * Turns a freshly forked child into another program using direct system calls only.
 */
#include "posix/forked_exec.h"

#include <signal.h>
#include <unistd.h>

namespace kobalist {

void ExecInForkedChild(char* const argv[], int in, int out, int err) {
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  // Must follow the dup2 calls: in, out and err may themselves be descriptors from 3 up.
  close_range(3, ~0U, 0);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execv(argv[0], argv);
  _exit(127);
}

}  // namespace kobalist
