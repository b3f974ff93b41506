/*
 * Starts a browser with two pipes in place of its C runtime descriptors 3 and 4, and sees to its
 * end. The constructor makes the pipes, describes the child's ends in a descriptor block and
 * starts the process with just those two handles inherited. Local Handle objects own the pipe ends
 * until the start has succeeded; then our ends pass to the members. Closing the command pipe is
 * the signal to quit, so it comes before waiting for the process.
 */
#include "automation/chromium/windows/piped_browser_process_windows.h"

#include <cstring>
#include <memory>
#include <utility>

#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/chromium_texts.h"
#include "automation/chromium/windows/inheriting_process_windows.h"
#include "base/text_encoding.h"
#include "win32/win32_text.h"

namespace kobalist {
namespace {

// The C runtime's flags of an inherited descriptor: open, and a pipe.
constexpr unsigned char kOpenPipe = 0x01 | 0x08;
constexpr int kDescriptors = 5;  // 0 to 2 left to the standard handles, then 3 and 4

[[noreturn]] void Fail(const std::string& doing, DWORD error) {
  throw ChromiumFailure(FailureKind::kSystemRefused, doing, ToUtf8(SystemErrorText(error)));
}

// Owns one handle until Release. Receive exposes the raw slot without closing what it holds, so it
// is meant for an empty object.
class Handle {
 public:
  Handle() = default;
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE* Receive() { return &handle_; }
  HANDLE get() const { return handle_; }
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// One pipe; only the child's end may be inherited.
void MakePipe(Handle& childEnd, Handle& ourEnd, bool childReads) {
  // CreatePipe applies this to both ends, so our end has its inherit flag cleared below. A child
  // holding a copy of our write end would keep the pipe open after we close it.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle readEnd;
  Handle writeEnd;
  if (!CreatePipe(readEnd.Receive(), writeEnd.Receive(), &inheritable, 0)) {
    Fail(chromium_texts::kPipeUnavailable, GetLastError());
  }
  Handle& ours = childReads ? writeEnd : readEnd;
  if (!SetHandleInformation(ours.get(), HANDLE_FLAG_INHERIT, 0)) {
    Fail(chromium_texts::kPipeUnavailable, GetLastError());
  }
  *ourEnd.Receive() = ours.Release();
  *childEnd.Receive() = (childReads ? readEnd : writeEnd).Release();
}

// The block the C runtime reads its inherited descriptors from: their count, a flag byte
// each, then a handle each, without padding.
std::vector<BYTE> DescriptorBlock(HANDLE descriptor3, HANDLE descriptor4) {
  // With 8-byte handles this is 4 + 5 * 9 = 49 bytes: the count at 0, the flags from 4, the
  // handles from 9, descriptor 3's at 33. Those offsets are unaligned, hence memcpy.
  std::vector<BYTE> block(sizeof(int) + kDescriptors * (1 + sizeof(HANDLE)));
  int count = kDescriptors;
  std::memcpy(block.data(), &count, sizeof count);
  BYTE* flags = block.data() + sizeof(int);
  BYTE* handles = flags + kDescriptors;
  HANDLE values[kDescriptors] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE,
                                 descriptor3, descriptor4};
  for (int fd = 0; fd < kDescriptors; ++fd) {
    // A zero flag marks descriptors 0 to 2 as not open here, so the runtime does not take them
    // from this block.
    flags[fd] = fd >= 3 ? kOpenPipe : 0;
    std::memcpy(handles + fd * sizeof(HANDLE), &values[fd], sizeof(HANDLE));
  }
  return block;
}

}  // namespace

PipedBrowserProcess::PipedBrowserProcess(const std::wstring& executable,
                                         const std::vector<std::wstring>& arguments) {
  const std::string name = ToUtf8(FromWide(executable));
  Handle childReads;
  Handle childWrites;
  Handle toBrowser;
  Handle fromBrowser;
  MakePipe(childReads, toBrowser, true);
  MakePipe(childWrites, fromBrowser, false);

  // An inherited handle has the same value in the child, so our values can be written into the
  // block. The block must outlive the start call, since startup only points to it.
  std::vector<BYTE> block = DescriptorBlock(childReads.get(), childWrites.get());
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cbReserved2 = static_cast<WORD>(block.size());
  startup.StartupInfo.lpReserved2 = block.data();
  std::vector<std::wstring> line{executable};
  line.insert(line.end(), arguments.begin(), arguments.end());
  StartedProcess started =
      StartInheritingOnly(executable, line, {childReads.get(), childWrites.get()}, startup, 0);
  if (!started.process.valid()) Fail(chromium_texts::BrowserStartFailed(name), started.error);
  // If anything above throws, the destructor does not run and the local handles close the pipes.
  // From here the members own our ends. The child's ends close on return, so that reading from the
  // browser ends once no process holds its write end.
  process_ = started.process.release();
  processId_ = started.processId;
  toBrowser_ = toBrowser.Release();
  fromBrowser_ = fromBrowser.Release();
}

PipedBrowserProcess::~PipedBrowserProcess() {
  // A browser quits when its protocol pipe closes.
  if (toBrowser_ != INVALID_HANDLE_VALUE) CloseHandle(toBrowser_);
  // Closed before the wait, so a browser blocked on writing to a full pipe gets an error and can
  // go on to quit.
  CloseHandle(fromBrowser_);
  AwaitEnd();
  CloseHandle(process_);
}

UniqueHandle PipedBrowserProcess::TakeToBrowser() {
  // The invalid value left behind keeps the destructor from closing the handle a second time.
  return UniqueHandle(std::exchange(toBrowser_, INVALID_HANDLE_VALUE));
}

void PipedBrowserProcess::AwaitEnd() {
  // Returns at once if the process has already ended, so a second call does no harm. Termination
  // is asynchronous, hence the second wait; together they last at most about ten seconds.
  if (WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 5000);
  }
}

}  // namespace kobalist
