/*
 * Moves bytes between the relay's loop and the browser's blocking pipes with one reading and one
 * writing thread. The reader appends to one buffer and sets an event, and the writer sleeps until
 * the other buffer has bytes or the pipe is stopping. One mutex guards both buffers and both
 * flags, and no thread holds it during a pipe call.
 */
#include "automation/chromium/relay/browser_pipe_windows.h"

namespace kobalist::relay {
namespace {

// How much one read takes; a large page reply arrives over several.
constexpr DWORD kReadSize = 1 << 16;

}  // namespace

// The event is manual-reset, so it stays set until Receive resets it. The threads are declared
// last, so the mutex, buffers and flags they use exist before they start.
BrowserPipe::BrowserPipe(PipedBrowserProcess& browser)
    : browser_(browser),
      commands_(browser.TakeToBrowser()),
      signal_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      reader_([this] { ReadAll(); }),
      writer_([this] { WriteAll(); }) {}

BrowserPipe::~BrowserPipe() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wakeWriter_.notify_one();
  // Comes before the joins, since either thread may be blocked in a pipe call that the browser's
  // end releases.
  browser_.AwaitEnd();
  writer_.join();
  reader_.join();
}

bool BrowserPipe::Receive(std::string& into) {
  const std::lock_guard lock(mutex_);
  into += received_;
  received_.clear();
  // Reset under the lock, so bytes appended afterwards set it again. Once the browser has gone it
  // stays set, and the loop cannot sleep through that.
  if (!gone_) ResetEvent(signal_.get());
  return !gone_;
}

void BrowserPipe::Send(std::string_view bytes) {
  {
    const std::lock_guard lock(mutex_);
    toSend_ += bytes;
  }
  wakeWriter_.notify_one();
}

void BrowserPipe::ReadAll() {
  std::string buffer(kReadSize, '\0');
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(browser_.FromBrowser(), buffer.data(), kReadSize, &count, nullptr) ||
        count == 0) {
      break;
    }
    const std::lock_guard lock(mutex_);
    received_.append(buffer, 0, count);
    SetEvent(signal_.get());
  }
  Gone();
}

void BrowserPipe::WriteAll() {
  std::string writing;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wakeWriter_.wait(lock, [this] { return stopping_ || !toSend_.empty(); });
      // Stopping comes before queued bytes, which are then dropped.
      if (stopping_) break;
      // Leaves toSend_ empty and lets the write run without the lock, so Send does not wait for
      // the browser.
      writing.swap(toSend_);
    }
    for (size_t sent = 0; sent < writing.size();) {
      DWORD count = 0;
      if (!WriteFile(commands_.get(), writing.data() + sent,
                     static_cast<DWORD>(writing.size() - sent), &count, nullptr)) {
        Gone();
        commands_.Reset();
        return;
      }
      sent += count;
    }
    writing.clear();
  }
  // A browser quits when its command pipe closes.
  commands_.Reset();
}

void BrowserPipe::Gone() {
  const std::lock_guard lock(mutex_);
  gone_ = true;
  SetEvent(signal_.get());
}

}  // namespace kobalist::relay
