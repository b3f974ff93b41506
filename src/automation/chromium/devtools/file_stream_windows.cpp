#include "automation/chromium/devtools/file_stream_windows.h"

#include <algorithm>
#include <cstdint>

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

std::optional<size_t> WindowsFileStream::ReadSome(char* buffer, size_t size,
                                                  std::chrono::milliseconds timeout) {
  HANDLE reader = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &reader,
                       THREAD_TERMINATE, FALSE, 0)) {
    return 0;
  }
  HANDLE timer = nullptr;
  const auto dueMs = static_cast<DWORD>(std::min<int64_t>(timeout.count(), MAXDWORD - 1));
  const bool timed = CreateTimerQueueTimer(
      &timer, nullptr, [](void* thread, BOOLEAN) { CancelSynchronousIo(thread); }, reader, dueMs, 0,
      WT_EXECUTEONLYONCE);
  DWORD count = 0;
  const auto chunk = static_cast<DWORD>(std::min(size, kLargestTransfer));
  const bool read = ReadFile(readEnd_, buffer, chunk, &count, nullptr);
  const DWORD error = read ? ERROR_SUCCESS : GetLastError();
  // Waits for a timer that is firing now, so that it cancels nothing of a later read.
  if (timed) DeleteTimerQueueTimer(nullptr, timer, INVALID_HANDLE_VALUE);
  CloseHandle(reader);
  if (error == ERROR_OPERATION_ABORTED) return std::nullopt;
  // A broken pipe (the other end closed) and any other failure both end the stream.
  return read ? count : 0;
}

}  // namespace kobalist
