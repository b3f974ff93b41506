#pragma once

#include <chrono>

namespace kobalist::com {

// How long a call that Excel refuses as busy is retried before it fails, counted from the
// call's start. COM asks the apartment's message filter; a runtime that hands the refusal
// straight back instead (Wine does) has DispatchObject retry under the same bound, which a
// call the filter already gave up has used up.
struct BusyRetry {
  std::chrono::milliseconds retryFor{std::chrono::seconds(30)};
  std::chrono::milliseconds retryInterval{std::chrono::milliseconds(250)};

  bool RetriesAfter(std::chrono::steady_clock::duration elapsed) const {
    return elapsed < retryFor;
  }
};

// The busy retry of the calling thread's apartment; the default one without an apartment.
const BusyRetry& CurrentBusyRetry();

// The thread's single-threaded apartment, with the busy-retry message filter registered.
// Made once on the window's thread before any Excel object, dropped after the last one.
class ComApartment {
 public:
  // Throws OperationFailure when COM cannot start on this thread.
  explicit ComApartment(BusyRetry busyRetry = {});
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  BusyRetry busyRetry_;
};

}  // namespace kobalist::com
