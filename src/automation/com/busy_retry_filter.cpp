/*
 * Answers COM's questions about rejected, incoming and pending calls. The reference count starts
 * at 1 for the creator, and the last Release deletes the object.
 */
#include "automation/com/busy_retry_filter.h"

namespace kobalist::com {
namespace {

// RetryRejectedCall's answer that gives the call up.
constexpr DWORD kCancelCall = static_cast<DWORD>(-1);

}  // namespace

HRESULT BusyRetryFilter::QueryInterface(REFIID id, void** object) {
  if (id == IID_IUnknown || id == IID_IMessageFilter) {
    *object = static_cast<IMessageFilter*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG BusyRetryFilter::Release() {
  // The count is kept in a local because the member is gone after the delete.
  ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

DWORD BusyRetryFilter::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) {
  return SERVERCALL_ISHANDLED;
}

DWORD BusyRetryFilter::RetryRejectedCall(HTASK, DWORD tickCount, DWORD rejectType) {
  const bool busy = rejectType == SERVERCALL_RETRYLATER || rejectType == SERVERCALL_REJECTED;
  // COM passes the milliseconds since the call began, so the limit covers all its retries
  // together.
  if (!busy || !busyRetry_.RetriesAfter(std::chrono::milliseconds(tickCount))) return kCancelCall;
  // COM retries at once for answers below 100 and otherwise waits that many milliseconds.
  return static_cast<DWORD>(busyRetry_.retryInterval.count());
}

DWORD BusyRetryFilter::MessagePending(HTASK, DWORD, DWORD) { return PENDINGMSG_WAITDEFPROCESS; }

}  // namespace kobalist::com
