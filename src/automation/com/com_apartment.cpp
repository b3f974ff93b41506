/*
 * Starts a single-threaded COM apartment on the calling thread, registers the busy filter, then
 * publishes the retry bound in a thread-local pointer that CurrentBusyRetry reads. The destructor
 * undoes these steps in reverse.
 */
#include "automation/com/com_apartment.h"

#include <objbase.h>

#include "automation/com/busy_retry_filter.h"
#include "automation/com/com_failure.h"
#include "automation/com/com_texts.h"

namespace kobalist::com {
namespace {

thread_local const BusyRetry* threadBusyRetry = nullptr;

}  // namespace

const BusyRetry& CurrentBusyRetry() {
  static const BusyRetry standard;
  return threadBusyRetry != nullptr ? *threadBusyRetry : standard;
}

ComApartment::ComApartment(BusyRetry busyRetry) : busyRetry_(busyRetry) {
  HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(started)) ThrowComFailure(com_texts::kApartmentStart, started);
  auto* filter = new BusyRetryFilter(busyRetry_);
  HRESULT registered = CoRegisterMessageFilter(filter, nullptr);
  // COM takes its own reference on a successful registration, so the one from new is dropped
  // either way.
  filter->Release();
  if (FAILED(registered)) {
    // The destructor does not run when a constructor throws, so the successful CoInitializeEx has
    // to be balanced here.
    CoUninitialize();
    ThrowComFailure(com_texts::kFilterRegistration, registered);
  }
  threadBusyRetry = &busyRetry_;
}

ComApartment::~ComApartment() {
  threadBusyRetry = nullptr;
  CoRegisterMessageFilter(nullptr, nullptr);
  CoUninitialize();
}

}  // namespace kobalist::com
