/*
 * Reads and writes whole buffers over sockets and pipes alike, restarting calls that a signal
 * interrupted.
 */
#include "automation/chromium/posix_file_stream.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kobalist {
namespace {

// Gives the second member a descriptor of its own to own; an invalid one stays -1.
relay::UniqueFd Duplicate(const relay::UniqueFd& fd) {
  return relay::UniqueFd(fd.valid() ? fcntl(fd.get(), F_DUPFD_CLOEXEC, 0) : -1);
}

}  // namespace

PosixFileStream::PosixFileStream(relay::UniqueFd readEnd, relay::UniqueFd writeEnd)
    : readEnd_(std::move(readEnd)), writeEnd_(std::move(writeEnd)) {}

// readEnd_ is declared first, so the socket is duplicated before it is moved away.
PosixFileStream::PosixFileStream(relay::UniqueFd socket)
    : readEnd_(Duplicate(socket)), writeEnd_(std::move(socket)) {}

bool PosixFileStream::WriteAll(std::string_view data) {
  size_t sent = 0;
  while (sent < data.size()) {
    ssize_t written = send(writeEnd_.get(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    // A pipe refuses send with ENOTSOCK, and the same remaining bytes then go through write.
    if (written < 0 && errno == ENOTSOCK) {
      written = write(writeEnd_.get(), data.data() + sent, data.size() - sent);
    }
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    sent += static_cast<size_t>(written);
  }
  return true;
}

// End of stream and a failed read both give 0, so the caller cannot tell them apart.
size_t PosixFileStream::ReadSome(char* buffer, size_t size) {
  for (;;) {
    const ssize_t count = read(readEnd_.get(), buffer, size);
    if (count < 0 && errno == EINTR) continue;
    return count > 0 ? static_cast<size_t>(count) : 0;
  }
}

}  // namespace kobalist
