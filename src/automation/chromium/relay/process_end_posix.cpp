/*
 * Waits for a process's end through a pidfd, which becomes readable then.
 */
#include "automation/chromium/relay/process_end_posix.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace kobalist::relay {

bool WaitForProcessEnd(pid_t pid, int milliseconds) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  // ESRCH means the process is already gone; other errors give no such proof.
  if (pidfd < 0) return errno == ESRCH;
  pollfd ended{pidfd, POLLIN, 0};
  int ready;
  while ((ready = poll(&ended, 1, milliseconds)) < 0 && errno == EINTR) {
  }
  close(pidfd);
  return ready > 0;
}

}  // namespace kobalist::relay
