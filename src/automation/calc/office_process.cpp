#include "automation/calc/office_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "automation/calc/calc_texts.h"
#include "base/failure_texts.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "posix/errno_text.h"
#include "posix/forked_exec.h"

namespace kobalist::calc {

struct OfficeProcess::Reaped {
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;
};

OfficeProcess::OfficeProcess(pid_t pid, std::shared_ptr<Reaped> reaped)
    : pid_(pid), reaped_(std::move(reaped)) {}

namespace {

// A child that holds the read end of a pipe whose write end only this program has: the
// read returns when the program has ended, and the child then ends the group as Terminate
// does. The stop signals of the program's terminal or process group (Ctrl-C) reach the
// child too; it ignores them, so that a program stopped by one still ends its office.
void WatchForTheEndOfThisProgram(pid_t group) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  const pid_t watcher = fork();
  if (watcher == 0) {
    for (const int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(stop, SIG_IGN);
    close(ends[1]);
    char byte;
    while (read(ends[0], &byte, 1) < 0 && errno == EINTR) {
    }
    kill(-group, SIGTERM);
    for (int waited = 0; waited < 100 && kill(-group, 0) == 0; ++waited) usleep(100000);
    kill(-group, SIGKILL);
    _exit(0);
  }
  close(ends[0]);
  // The write end stays open, unused, for the rest of this program's life; the watcher
  // is reaped by init after that.
  if (watcher < 0) close(ends[1]);
}

}  // namespace

std::unique_ptr<OfficeProcess> OfficeProcess::Start(const std::vector<std::string>& argv,
                                                    bool endWithThisProgram) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // Prepared before fork: the child may only make async-signal-safe calls.
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devNull < 0) {
    throw OperationFailure(
        FailureKind::kSystemRefused, calc_texts::kStartFailed,
        u"/dev/null" + std::u16string(failure_texts::kCauseSeparator) + FromUtf8(ErrnoText(errno)));
  }
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    // The office's own pipes and sockets then admit this user only.
    umask(077);
    ExecInForkedChild(args.data(), devNull, devNull, devNull);
  }
  const int forkError = errno;
  close(devNull);
  if (pid < 0) {
    throw OperationFailure(FailureKind::kApplicationUnavailable,
                           calc_texts::ProgramStartFailed(FromUtf8(argv[0])),
                           FromUtf8(ErrnoText(forkError)));
  }
  if (endWithThisProgram) WatchForTheEndOfThisProgram(pid);
  auto reaped = std::make_shared<Reaped>();
  std::thread([pid, reaped] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard lock(reaped->mutex);
    reaped->ended = true;
    reaped->changed.notify_all();
  }).detach();
  return std::unique_ptr<OfficeProcess>(new OfficeProcess(pid, std::move(reaped)));
}

bool OfficeProcess::HasEnded() const {
  std::lock_guard lock(reaped_->mutex);
  return reaped_->ended;
}

bool OfficeProcess::GroupLives() const {
  // The group id is the pid: setsid made the process its session's leader.
  return kill(-pid_, 0) == 0 || errno == EPERM;
}

bool OfficeProcess::WaitForEnd(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(reaped_->mutex);
  return reaped_->changed.wait_for(lock, timeout, [this] { return reaped_->ended; });
}

void OfficeProcess::Terminate() const {
  // The group id is the pid: setsid made the process its session's leader.
  kill(-pid_, SIGTERM);
  if (!WaitForEnd(std::chrono::seconds(10))) kill(-pid_, SIGKILL);
  WaitForEnd(std::chrono::seconds(10));
  // soffice.bin may outlive its launcher by a moment; it is in the same group.
  kill(-pid_, SIGKILL);
}

}  // namespace kobalist::calc
