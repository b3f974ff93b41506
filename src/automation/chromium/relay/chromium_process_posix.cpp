/*
 * Finds a browser program and runs it as a child joined to the relay by one socket pair, which
 * carries commands and answers both ways. The constructor either ends with a running child and its
 * socket or closes both ends and throws, as no destructor runs for a half-made object. The
 * destructor ends the connection first, so that the browser can quit by itself, and turns to
 * SIGKILL only after the grace time.
 */
#include "automation/chromium/relay/chromium_process_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/chromium_texts.h"
#include "automation/chromium/relay/process_end_posix.h"
#include "posix/errno_text.h"

namespace kobalist {
namespace {

constexpr int kExitGraceMilliseconds = 5000;

}  // namespace

// The order of names outranks the order of PATH: the second name is tried only when no folder has
// the first. An empty entry means the current folder, so PATH ":/usr/bin" and "chromium" try
// "./chromium", then "/usr/bin/chromium".
std::string FindExecutable(const std::vector<std::string>& names) {
  const char* path = std::getenv("PATH");
  for (const auto& name : names) {
    if (name.find('/') != std::string::npos) {
      if (access(name.c_str(), X_OK) == 0) return name;
      continue;
    }
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
      std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return {};
}

ChromiumProcess::ChromiumProcess(const std::string& executable,
                                 const std::vector<std::string>& arguments) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    throw ChromiumFailure(FailureKind::kSystemRefused, chromium_texts::kPipeUnavailable,
                          ErrnoText(errno));
  }
  // Above 4, so that the dup2 onto 3 and 4 always clears close-on-exec.
  int childEnd = fcntl(ends[1], F_DUPFD_CLOEXEC, 5);
  // Kept now, because the close below may overwrite errno.
  int dupError = errno;
  close(ends[1]);
  if (childEnd < 0) {
    close(ends[0]);
    throw ChromiumFailure(FailureKind::kSystemRefused, chromium_texts::kPipeUnavailable,
                          ErrnoText(dupError));
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The browser reads commands from 3 and writes answers to 4; a socket works both ways, so one
  // end serves as both.
  posix_spawn_file_actions_adddup2(&actions, childEnd, 3);
  posix_spawn_file_actions_adddup2(&actions, childEnd, 4);
  // A browser that inherited the relay's standard output would hold it open after the relay closes
  // it, and whoever reads the answer would not see its end.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(executable.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  // Blocked and ignored signals outlive an exec, so both are reset. The attributes hold a copy of
  // the mask, which leaves the set free for the second use.
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  sigaddset(&signals, SIGHUP);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // posix_spawn returns its error number instead of setting errno.
  int spawnError =
      posix_spawn(&pid_, executable.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // Were the relay to keep this end, it would never see the pipe close when the browser exits.
  close(childEnd);
  if (spawnError != 0) {
    close(ends[0]);
    throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                          chromium_texts::BrowserStartFailed(executable), ErrnoText(spawnError));
  }
  socket_ = ends[0];
}

ChromiumProcess::~ChromiumProcess() {
  // Closing the pipe tells the browser to quit.
  shutdown(socket_, SHUT_RDWR);
  close(socket_);
  relay::WaitForProcessEnd(pid_, kExitGraceMilliseconds);
  int status = 0;
  // The wait above only watches; waitpid reaps. 0 means the browser still runs, so it is killed
  // and then reaped, leaving no zombie.
  if (waitpid(pid_, &status, WNOHANG) == 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
}

}  // namespace kobalist
