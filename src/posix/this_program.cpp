/*
 * Asks Linux's /proc for the executable's path, growing the buffer until the answer fits.
 */
#include "posix/this_program.h"

#include <unistd.h>

namespace kobalist {

std::string ThisProgramPath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    // readlink cuts a long path without an error, so 256 bytes in a 256-byte buffer may be
    // incomplete and are read again with 512.
    if (static_cast<size_t>(length) < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

}  // namespace kobalist
