/*
 * Cuts a byte stream at its NULs and adds the NUL to outgoing text; Next only moves offsets, and
 * Append drops the used front in one go.
 */
#include "automation/chromium/relay/nul_frames.h"

namespace kobalist::relay {

void NulFrameReader::Append(const char* data, size_t size) {
  buffer_.erase(0, consumed_);
  // Cannot wrap below zero, since Next leaves searchFrom_ at or past consumed_.
  searchFrom_ -= consumed_;
  consumed_ = 0;
  buffer_.append(data, size);
}

std::optional<std::string_view> NulFrameReader::Next() {
  const size_t end = buffer_.find('\0', searchFrom_);
  if (end == std::string::npos) {
    searchFrom_ = buffer_.size();
    return std::nullopt;
  }
  std::string_view message(buffer_.data() + consumed_, end - consumed_);
  consumed_ = end + 1;
  searchFrom_ = consumed_;
  return message;
}

std::string NulFrame(std::string_view message) {
  std::string framed(message);
  framed.push_back('\0');
  return framed;
}

}  // namespace kobalist::relay
