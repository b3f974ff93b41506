/*
 * Keeps an overlapped read and at most one overlapped write going on a client's pipe and collects
 * their results without blocking. Read and Write each take the finished operation first and then
 * start the next. Once failed_ is set, both return false at once, which is also how a failure in
 * the constructor comes to light.
 */
#include "automation/chromium/relay/client_pipe_windows.h"

namespace kobalist::relay {
namespace {

constexpr DWORD kReadSize = 1 << 16;

}  // namespace

ClientPipe::ClientPipe(UniqueHandle pipe)
    : pipe_(std::move(pipe)),
      readDone_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      writeDone_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      readBuffer_(kReadSize, '\0') {
  readState_.hEvent = readDone_.get();
  writeState_.hEvent = writeDone_.get();
  failed_ = !readDone_.valid() || !writeDone_.valid() || !StartRead();
}

ClientPipe::~ClientPipe() {
  if (!reading_ && !writing_) return;
  CancelIoEx(pipe_.get(), nullptr);
  DWORD count = 0;
  // CancelIoEx only asks for the end. Waiting with TRUE holds the destructor until the system has
  // let go of the OVERLAPPED and its buffer.
  if (reading_) GetOverlappedResult(pipe_.get(), &readState_, &count, TRUE);
  if (writing_) GetOverlappedResult(pipe_.get(), &writeState_, &count, TRUE);
}

bool ClientPipe::StartRead() {
  // A read that finishes at once signals its event as well: Read takes its bytes then.
  if (!ReadFile(pipe_.get(), readBuffer_.data(), kReadSize, nullptr, &readState_) &&
      GetLastError() != ERROR_IO_PENDING) {
    return false;
  }
  reading_ = true;
  return true;
}

bool ClientPipe::Read(std::string& into) {
  if (failed_) return false;
  if (!HasOverlappedIoCompleted(&readState_)) return true;
  DWORD count = 0;
  reading_ = false;
  if (!GetOverlappedResult(pipe_.get(), &readState_, &count, FALSE)) return Failed();
  into.append(readBuffer_, 0, count);
  if (!StartRead()) return Failed();
  return true;
}

bool ClientPipe::Write(std::string& outgoing) {
  if (failed_) return false;
  if (writing_) {
    if (!HasOverlappedIoCompleted(&writeState_)) return true;
    DWORD count = 0;
    writing_ = false;
    if (!GetOverlappedResult(pipe_.get(), &writeState_, &count, FALSE)) return Failed();
    // After a short write the rest stays at the front: of 10 bytes with 6 written, the last 4 go
    // out before anything in outgoing.
    sending_.erase(0, count);
  }
  if (sending_.empty()) sending_.swap(outgoing);
  if (sending_.empty()) return true;
  if (!WriteFile(pipe_.get(), sending_.data(), static_cast<DWORD>(sending_.size()), nullptr,
                 &writeState_) &&
      GetLastError() != ERROR_IO_PENDING) {
    return Failed();
  }
  writing_ = true;
  return true;
}

}  // namespace kobalist::relay
