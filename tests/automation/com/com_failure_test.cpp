/*
 * Feeds result codes to ThrowComFailure through one helper and checks the kind, the description
 * and the cause of the failure that comes out. Bare codes go through a table, then a code nested
 * in an EXCEPINFO is checked by itself.
 */
#include "automation/com/com_failure.h"

#include <gtest/gtest.h>

#include "base/operation_failure.h"

namespace kobalist {
namespace {

// The copy made in the handler outlives the exception, so a test can inspect it. When nothing is
// thrown, the returned kCallFailed would satisfy the rows that expect that kind; ADD_FAILURE makes
// the test fail all the same.
OperationFailure Thrown(HRESULT result, const EXCEPINFO* exception = nullptr) {
  try {
    com::ThrowComFailure(u"Excel の Cells(1, 1).Value2", result, exception);
  } catch (const OperationFailure& failure) {
    return failure;
  }
  ADD_FAILURE() << "nothing thrown";
  return OperationFailure(FailureKind::kCallFailed, u"");
}

// The code tells a busy Excel from one that is gone, missing or failing the call; Excel's
// own exception code counts over the DISP_E_EXCEPTION that carried it.
TEST(ComFailureTest, TheCodeGivesTheKindAndTheCause) {
  struct Case {
    HRESULT result;
    FailureKind kind;
  } cases[] = {
      {RPC_E_CALL_REJECTED, FailureKind::kRefusedByUser},
      {RPC_E_SERVERCALL_RETRYLATER, FailureKind::kRefusedByUser},
      {RPC_E_DISCONNECTED, FailureKind::kApplicationGone},
      {CO_E_OBJNOTCONNECTED, FailureKind::kApplicationGone},
      {HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), FailureKind::kApplicationGone},
      {RPC_E_SERVERFAULT, FailureKind::kApplicationGone},
      {REGDB_E_CLASSNOTREG, FailureKind::kApplicationUnavailable},
      {CO_E_SERVER_EXEC_FAILURE, FailureKind::kApplicationUnavailable},
      {DISP_E_TYPEMISMATCH, FailureKind::kCallFailed},
      {E_ACCESSDENIED, FailureKind::kCallFailed},
  };
  for (const Case& c : cases) {
    const OperationFailure failure = Thrown(c.result);
    EXPECT_EQ(failure.kind(), c.kind) << std::hex << c.result;
    EXPECT_EQ(failure.doing(), u"Excel の Cells(1, 1).Value2に失敗しました");
    EXPECT_EQ(failure.cause(), com::ComFailureCause(c.result));
  }

  // Zeroing leaves the string pointers and the deferred fill-in callback null, so scode is the one
  // detail the exception carries.
  EXCEPINFO busy{};
  busy.scode = RPC_E_CALL_REJECTED;
  EXPECT_EQ(Thrown(DISP_E_EXCEPTION, &busy).kind(), FailureKind::kRefusedByUser);
}

}  // namespace
}  // namespace kobalist
