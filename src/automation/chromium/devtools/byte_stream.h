#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

namespace kobalist {

// The bytes of a DevTools pipe in both directions, blocking; each platform carries it out over
// its own files (file_stream_posix.h, file_stream_windows.h). The stream owns its ends
// and closes them when it goes.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Writes all of data; false once the other end has gone.
  virtual bool WriteAll(std::string_view data) = 0;
  // Waits up to timeout for bytes and reads up to size of them: how many were read, 0 once
  // the other end has gone, nothing when the time ran out first.
  virtual std::optional<size_t> ReadSome(char* buffer, size_t size,
                                         std::chrono::milliseconds timeout) = 0;
};

}  // namespace kobalist
