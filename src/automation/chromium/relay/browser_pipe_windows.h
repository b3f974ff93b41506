#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "automation/chromium/windows/piped_browser_process_windows.h"
#include "win32/unique_handle.h"

namespace kobalist::relay {

// The relay's side of the browser's two anonymous pipes, which take only blocking reads and
// writes: each has a thread of its own, so the relay's loop never waits on the browser. What
// the browser wrote is collected here until the loop takes it.
class BrowserPipe {
 public:
  explicit BrowserPipe(PipedBrowserProcess& browser);
  // Closes the command pipe once no write is under way, which makes the browser quit, ends the
  // browser when it does not quit in time (a write under way then fails), and joins both
  // threads, the reader's ending with the browser's end of its pipe.
  ~BrowserPipe();
  BrowserPipe(const BrowserPipe&) = delete;
  BrowserPipe& operator=(const BrowserPipe&) = delete;

  // Signalled while received bytes wait and once the browser has gone.
  HANDLE Waitable() const { return signal_.get(); }
  // Appends what the browser wrote since the last call. False once the browser has gone: it
  // closed its pipe, or a write to it failed.
  bool Receive(std::string& into);
  // Queues bytes for the browser, written in order.
  void Send(std::string_view bytes);

 private:
  void ReadAll();
  void WriteAll();
  void Gone();

  PipedBrowserProcess& browser_;
  UniqueHandle commands_;
  UniqueHandle signal_;
  std::mutex mutex_;
  std::condition_variable wakeWriter_;
  std::string received_;
  std::string toSend_;
  bool gone_ = false;
  bool stopping_ = false;
  std::thread reader_;
  std::thread writer_;
};

}  // namespace kobalist::relay
