#pragma once

#include <windows.h>

#include <string>

#include "win32/unique_handle.h"

namespace kobalist::relay {

// The relay's end of one client's named pipe, opened for overlapped use: one read always
// under way, and one write at most, each with an event of its own, so a client that neither
// sends nor reads holds up no one. The buffers stay put while the system works on them.
class ClientPipe {
 public:
  // Starts the first read; Read then reports when it failed.
  explicit ClientPipe(UniqueHandle pipe);
  // Cancels what is under way and waits for it to end before the buffers go.
  ~ClientPipe();
  ClientPipe(const ClientPipe&) = delete;
  ClientPipe& operator=(const ClientPipe&) = delete;

  // Signalled when the read under way has finished.
  HANDLE ReadFinished() const { return readDone_.get(); }
  // Signalled when the write under way has finished; null when none is under way.
  HANDLE WriteFinished() const { return writing_ ? writeDone_.get() : nullptr; }

  // Appends what a finished read brought and starts the next one. False when the client has
  // left or its pipe failed, the bytes that came before that appended even so.
  bool Read(std::string& into);
  // Takes a finished write's count, then starts writing what waits in outgoing (taken from
  // it) when no write is under way. False when the pipe failed.
  bool Write(std::string& outgoing);

 private:
  bool StartRead();
  // Marks the pipe failed; false, for Read and Write to return.
  bool Failed() {
    failed_ = true;
    return false;
  }

  UniqueHandle pipe_;
  UniqueHandle readDone_;
  UniqueHandle writeDone_;
  OVERLAPPED readState_{};
  OVERLAPPED writeState_{};
  std::string readBuffer_;
  std::string sending_;
  bool reading_ = false;
  bool writing_ = false;
  bool failed_ = false;
};

}  // namespace kobalist::relay
