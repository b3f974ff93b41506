#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win32/unique_handle.h"

namespace kobalist {

// A browser process started with --remote-debugging-pipe on Windows: it reads the protocol
// from its C runtime descriptor 3 and writes to descriptor 4, two anonymous pipes whose other
// ends this object holds. The descriptors reach the child through STARTUPINFO's lpReserved2
// block, the layout the C runtime reads at start-up; no other handle of ours is inherited.
// The destructor closes our ends, waits briefly for the process to end and ends it when it
// does not (AwaitEnd).
class PipedBrowserProcess {
 public:
  // arguments follow the program; throws OperationFailure when it cannot be started.
  PipedBrowserProcess(const std::wstring& executable, const std::vector<std::wstring>& arguments);
  ~PipedBrowserProcess();
  PipedBrowserProcess(const PipedBrowserProcess&) = delete;
  PipedBrowserProcess& operator=(const PipedBrowserProcess&) = delete;

  // Where the protocol goes to the browser (its descriptor 3) and comes from it (descriptor 4).
  HANDLE ToBrowser() const { return toBrowser_; }
  HANDLE FromBrowser() const { return fromBrowser_; }
  HANDLE Process() const { return process_; }
  DWORD ProcessId() const { return processId_; }

  // Hands our end of descriptor 3 to the caller, whose closing it makes the browser quit;
  // ToBrowser() is invalid afterwards.
  UniqueHandle TakeToBrowser();
  // Waits briefly for the process to end, as it does once its command pipe has closed, and
  // ends it when it does not.
  void AwaitEnd();

 private:
  HANDLE toBrowser_ = INVALID_HANDLE_VALUE;
  HANDLE fromBrowser_ = INVALID_HANDLE_VALUE;
  HANDLE process_ = nullptr;
  DWORD processId_ = 0;
};

}  // namespace kobalist
