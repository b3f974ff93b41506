/*
 * Carries a byte stream over POSIX descriptors, with blocking writes and with reads that poll
 * first to keep to a time limit. Calls interrupted by a signal are repeated, and other failures
 * are reported just like the other end having gone.
 */
#include "automation/chromium/devtools/file_stream_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace kobalist {
namespace {

UniqueFd Duplicate(const UniqueFd& fd) {
  return UniqueFd(fd.valid() ? fcntl(fd.get(), F_DUPFD_CLOEXEC, 0) : -1);
}

}  // namespace

PosixFileStream::PosixFileStream(UniqueFd readEnd, UniqueFd writeEnd)
    : readEnd_(std::move(readEnd)), writeEnd_(std::move(writeEnd)) {}

// readEnd_ is declared first and so initialised first: the socket is duplicated before it is moved
// away. Each member then closes a descriptor of its own.
PosixFileStream::PosixFileStream(UniqueFd socket)
    : readEnd_(Duplicate(socket)), writeEnd_(std::move(socket)) {}

bool PosixFileStream::WriteAll(std::string_view data) {
  size_t sent = 0;
  while (sent < data.size()) {
    ssize_t written = send(writeEnd_.get(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    // A pipe refuses send without taking a byte, so the same range goes out through write.
    if (written < 0 && errno == ENOTSOCK) {
      written = write(writeEnd_.get(), data.data() + sent, data.size() - sent);
    }
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    sent += static_cast<size_t>(written);
  }
  return true;
}

std::optional<size_t> PosixFileStream::ReadSome(char* buffer, size_t size,
                                                std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  pollfd readable{readEnd_.get(), POLLIN, 0};
  for (;;) {
    // Worked out again after each interruption, so signals do not lengthen the wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    const int ready = poll(&readable, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return std::nullopt;
    break;
  }
  for (;;) {
    const ssize_t count = read(readEnd_.get(), buffer, size);
    if (count < 0 && errno == EINTR) continue;
    // End of stream and a read error both become 0; running out of time was already answered
    // above.
    return count > 0 ? static_cast<size_t>(count) : 0;
  }
}

}  // namespace kobalist
