#pragma once

#include <windows.h>

#include "automation/chromium/devtools/byte_stream.h"

namespace kobalist {

// A byte stream over two Windows file handles, one read and one written: the anonymous pipes
// of a browser's descriptors 3 and 4, or a named pipe's one handle and a duplicate of it. The
// handles are this object's and closed when it goes.
class WindowsFileStream final : public ByteStream {
 public:
  WindowsFileStream(HANDLE readEnd, HANDLE writeEnd);
  // Both directions over one handle (a named pipe); it is duplicated for the read side.
  explicit WindowsFileStream(HANDLE both);
  ~WindowsFileStream() override;
  WindowsFileStream(const WindowsFileStream&) = delete;
  WindowsFileStream& operator=(const WindowsFileStream&) = delete;

  bool WriteAll(std::string_view data) override;
  // A read that outlasts its timeout is cancelled (CancelSynchronousIo) from a timer of the
  // system's timer queue: the handles are synchronous, as anonymous pipes always are.
  std::optional<size_t> ReadSome(char* buffer, size_t size,
                                 std::chrono::milliseconds timeout) override;

 private:
  HANDLE readEnd_;
  HANDLE writeEnd_;
};

}  // namespace kobalist
