#pragma once

#include "automation/chromium/devtools/byte_stream.h"
#include "posix/unique_fd.h"

namespace kobalist {

// A byte stream over two descriptors: one read, one written (the two ends of pipes, or a
// socket and a duplicate of it). Writing to a closed socket fails rather than raising SIGPIPE.
class PosixFileStream final : public ByteStream {
 public:
  PosixFileStream(UniqueFd readEnd, UniqueFd writeEnd);
  // Both directions over one socket.
  explicit PosixFileStream(UniqueFd socket);

  bool WriteAll(std::string_view data) override;
  std::optional<size_t> ReadSome(char* buffer, size_t size,
                                 std::chrono::milliseconds timeout) override;

 private:
  UniqueFd readEnd_;
  UniqueFd writeEnd_;
};

}  // namespace kobalist
