#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kobalist {

// A browser process started with --remote-debugging-pipe by the relay: its file
// descriptors 3 and 4 are one end of a socket pair whose other end this object holds. It
// starts with default signal handling, whatever the relay blocks or ignores. The
// destructor closes the pipe, which tells the browser to quit, waits briefly for the
// process to end, kills it when it does not, and reaps it.
class ChromiumProcess {
 public:
  // Throws OperationFailure when the program cannot be started.
  ChromiumProcess(const std::string& executable, const std::vector<std::string>& arguments);
  ~ChromiumProcess();
  ChromiumProcess(const ChromiumProcess&) = delete;
  ChromiumProcess& operator=(const ChromiumProcess&) = delete;

  // Our end of the protocol pipe.
  int Socket() const { return socket_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int socket_ = -1;
};

// The first of names found as an executable file on PATH, or the empty text. A name
// holding a slash is taken as a path.
std::string FindExecutable(const std::vector<std::string>& names);

}  // namespace kobalist
