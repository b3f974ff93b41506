#pragma once

#include <cstddef>
#include <string_view>

namespace kobalist {

// The bytes of a DevTools pipe in both directions, blocking; each platform carries it out over
// its own files (posix_file_stream.h, windows/windows_file_stream.h). The stream owns its ends
// and closes them when it goes.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Writes all of data; false once the other end has gone.
  virtual bool WriteAll(std::string_view data) = 0;
  // Waits for bytes and reads up to size of them; 0 once the other end has gone.
  virtual size_t ReadSome(char* buffer, size_t size) = 0;
};

}  // namespace kobalist
