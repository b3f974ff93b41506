#include "tests/window/framed_x_display.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace kobalist::testing {
namespace {

// A handle on a process that is no child of ours, which stays that process's even after a
// new one takes its number; -1 when it is gone already.
int OpenProcess(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

bool EndsWithin(int process, int milliseconds) {
  pollfd ended{process, POLLIN, 0};
  return process < 0 || poll(&ended, 1, milliseconds) == 1;
}

// A window test that crashes runs no destructor; its display must not outlive it.
TEST(FramedXDisplayTest, TheServerAndTheWindowManagerEndWhenTheTestProcessDies) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t test = fork();
  ASSERT_GE(test, 0);
  if (test == 0) {
    close(report[0]);
    FramedXDisplay display;
    const std::array<pid_t, 2> started = {display.ServerProcessIdForTesting(),
                                          display.WindowManagerProcessIdForTesting()};
    if (write(report[1], started.data(), sizeof started) != sizeof started) _exit(1);
    for (;;) pause();
  }
  close(report[1]);
  std::array<pid_t, 2> started{};
  const bool reported = read(report[0], started.data(), sizeof started) == sizeof started;
  close(report[0]);
  // Opened while the test process runs, so that both are still its children.
  std::array<int, 2> processes{-1, -1};
  if (reported) processes = {OpenProcess(started[0]), OpenProcess(started[1])};
  kill(test, SIGKILL);
  waitpid(test, nullptr, 0);
  ASSERT_TRUE(reported) << "the display did not start";

  for (size_t i = 0; i < processes.size(); ++i) {
    EXPECT_TRUE(EndsWithin(processes[i], 10000))
        << "process " << started[i] << " outlived the test";
    if (processes[i] >= 0) {
      syscall(SYS_pidfd_send_signal, processes[i], SIGKILL, nullptr, 0);
      close(processes[i]);
    }
  }
}

}  // namespace
}  // namespace kobalist::testing
