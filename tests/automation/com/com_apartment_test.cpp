// Wine hands a refused call straight back without asking the apartment's message filter, so
// the filter's answers are asked here as COM on Windows asks them.
#include "automation/com/com_apartment.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <chrono>

namespace kobalist {
namespace {

constexpr DWORD kCancel = static_cast<DWORD>(-1);

TEST(ComApartmentTest, ItsFilterRetriesABusyCallAtTheIntervalUntilTheBoundThenCancelsIt) {
  com::ComApartment apartment({std::chrono::seconds(2), std::chrono::milliseconds(100)});
  IMessageFilter* filter = nullptr;
  // Takes the apartment's filter out, for the test to ask.
  ASSERT_EQ(CoRegisterMessageFilter(nullptr, &filter), S_OK);
  ASSERT_NE(filter, nullptr);

  const struct {
    DWORD elapsed;
    DWORD rejectType;
    DWORD answer;
  } cases[] = {
      {0, SERVERCALL_RETRYLATER, 100},       {1999, SERVERCALL_RETRYLATER, 100},
      {1999, SERVERCALL_REJECTED, 100},      {2000, SERVERCALL_RETRYLATER, kCancel},
      {60000, SERVERCALL_REJECTED, kCancel},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(filter->RetryRejectedCall(nullptr, c.elapsed, c.rejectType), c.answer)
        << c.elapsed << " ms, reject type " << c.rejectType;
  }
  // Calls into this apartment are served as COM serves them without a filter.
  EXPECT_EQ(filter->HandleInComingCall(CALLTYPE_TOPLEVEL, nullptr, 0, nullptr),
            static_cast<DWORD>(SERVERCALL_ISHANDLED));
  EXPECT_EQ(filter->MessagePending(nullptr, 0, PENDINGTYPE_TOPLEVEL),
            static_cast<DWORD>(PENDINGMSG_WAITDEFPROCESS));
  filter->Release();
}

}  // namespace
}  // namespace kobalist
