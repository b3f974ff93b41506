#include "automation/chromium/windows/windows_file_stream.h"

#include <algorithm>

namespace kobalist {
namespace {

HANDLE Duplicate(HANDLE handle) {
  HANDLE copy = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return INVALID_HANDLE_VALUE;
  }
  return copy;
}

void CloseValid(HANDLE handle) {
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr) CloseHandle(handle);
}

// One ReadFile or WriteFile moves at most this much, whatever the caller asks.
constexpr size_t kLargestTransfer = size_t{1} << 30;

}  // namespace

WindowsFileStream::WindowsFileStream(HANDLE readEnd, HANDLE writeEnd)
    : readEnd_(readEnd), writeEnd_(writeEnd) {}

WindowsFileStream::WindowsFileStream(HANDLE both) : readEnd_(Duplicate(both)), writeEnd_(both) {}

WindowsFileStream::~WindowsFileStream() {
  CloseValid(readEnd_);
  CloseValid(writeEnd_);
}

bool WindowsFileStream::WriteAll(std::string_view data) {
  size_t sent = 0;
  while (sent < data.size()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min(data.size() - sent, kLargestTransfer));
    if (!WriteFile(writeEnd_, data.data() + sent, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    sent += written;
  }
  return true;
}

size_t WindowsFileStream::ReadSome(char* buffer, size_t size) {
  // A broken pipe (the other end closed) and any other failure both end the stream.
  DWORD count = 0;
  const auto chunk = static_cast<DWORD>(std::min(size, kLargestTransfer));
  if (!ReadFile(readEnd_, buffer, chunk, &count, nullptr)) return 0;
  return count;
}

}  // namespace kobalist
