#pragma once

#include <objidl.h>

#include <atomic>

#include "automation/com/com_apartment.h"

namespace kobalist::com {

// The apartment's OLE message filter. Excel refuses calls while the user edits a cell or
// a dialog is open; COM then asks this filter, which has the call retried as busyRetry
// says, after which the call fails with RPC_E_CALL_REJECTED. Incoming calls and pending
// messages get COM's default handling.
class BusyRetryFilter final : public IMessageFilter {
 public:
  explicit BusyRetryFilter(const BusyRetry& busyRetry) : busyRetry_(busyRetry) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override;

  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD callType, HTASK caller, DWORD tickCount,
                                             LPINTERFACEINFO interfaceInfo) override;
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK callee, DWORD tickCount,
                                            DWORD rejectType) override;
  DWORD STDMETHODCALLTYPE MessagePending(HTASK callee, DWORD tickCount, DWORD pendingType) override;

 private:
  const BusyRetry busyRetry_;
  std::atomic<ULONG> references_{1};
};

}  // namespace kobalist::com
