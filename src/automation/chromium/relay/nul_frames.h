#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kobalist::relay {

// Splits a byte stream into the DevTools pipe's messages, each one text ended by a NUL.
// Bytes may arrive in any pieces: a message split across reads, or several in one.
class NulFrameReader {
 public:
  void Append(const char* data, size_t size);
  // The next whole message without its NUL, valid until the next Append or Next; nullopt
  // while none is whole.
  std::optional<std::string_view> Next();

 private:
  std::string buffer_;
  // Bytes of buffer_ already handed out; dropped at the next Append.
  size_t consumed_ = 0;
  // Where the search for the next NUL goes on, so that no byte is scanned twice.
  size_t searchFrom_ = 0;
};

// The message as it goes on the pipe: the text and its NUL.
std::string NulFrame(std::string_view message);

}  // namespace kobalist::relay
