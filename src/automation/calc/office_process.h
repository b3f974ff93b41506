#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace kobalist::calc {

// A soffice process this program started, in a session of its own so that it outlives a
// terminal's hang-up and can be ended as a group. A thread reaps it when it ends.
class OfficeProcess {
 public:
  // Starts argv[0] with the given arguments, its standard streams on /dev/null and no
  // other descriptor of ours inherited. With endWithThisProgram, a watcher process kills
  // its group once this program has ended, however it ended (tests). Throws
  // OperationFailure when it cannot start.
  static std::unique_ptr<OfficeProcess> Start(const std::vector<std::string>& argv,
                                              bool endWithThisProgram = false);

  pid_t Pid() const { return pid_; }
  bool HasEnded() const;
  // Whether anything of its group still runs: the office a launcher started lives on after
  // the launcher, in its group.
  bool GroupLives() const;
  // True when the process ended within timeout.
  bool WaitForEnd(std::chrono::milliseconds timeout) const;
  // Ends the process and everything it started (soffice runs soffice.bin): SIGTERM,
  // then SIGKILL when it lingers.
  void Terminate() const;

 private:
  struct Reaped;

  OfficeProcess(pid_t pid, std::shared_ptr<Reaped> reaped);

  pid_t pid_;
  std::shared_ptr<Reaped> reaped_;
};

}  // namespace kobalist::calc
