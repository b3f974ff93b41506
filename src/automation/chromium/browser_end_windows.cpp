#include <windows.h>

#include "automation/chromium/browser_end.h"
#include "win32/unique_handle.h"

namespace kobalist {
namespace {

constexpr DWORD kQuitMilliseconds = 10000;

// Invalid when the process has ended already (or is not ours to end).
UniqueHandle OpenToEnd(pid_t processId) {
  if (processId <= 0) return {};
  return UniqueHandle(
      OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(processId)));
}

void AwaitEnd(const UniqueHandle& process) {
  if (!process.valid() || WaitForSingleObject(process.get(), kQuitMilliseconds) == WAIT_OBJECT_0) {
    return;
  }
  TerminateProcess(process.get(), 1);
  WaitForSingleObject(process.get(), kQuitMilliseconds);
}

}  // namespace

void AwaitBrowserEnd(pid_t relayPid, pid_t browserPid) {
  // Both are held before either is waited for, so an id that the browser's end frees
  // cannot name another process by the time it is looked at.
  const UniqueHandle relay = OpenToEnd(relayPid);
  const UniqueHandle browser = OpenToEnd(browserPid);
  AwaitEnd(relay);
  AwaitEnd(browser);
}

}  // namespace kobalist
