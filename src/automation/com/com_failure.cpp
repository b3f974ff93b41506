/*
 * Turns a failed HRESULT, with the exception record of a dispatch call if there is one, into an
 * OperationFailure. ThrowComFailure picks the code that counts, KindOf maps it to the kind callers
 * can branch on, and ComFailureCause words the reason for the user. Both functions are stateless,
 * so they can be called from any thread.
 */
#include "automation/com/com_failure.h"

#include <cstdio>

#include "automation/com/com_texts.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "win32/win32_text.h"

namespace kobalist::com {
namespace {

std::u16string Code(HRESULT result) {
  // The prefix, eight hex digits and the terminator take 11 of the 16 characters.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return FromUtf8(text);
}

// Failures whose system text says little to a seller.
const char16_t* PlainCause(HRESULT result) {
  switch (result) {
    case RPC_E_CALL_REJECTED:
    case RPC_E_SERVERCALL_RETRYLATER:
      return com_texts::kBusy;
    case RPC_E_DISCONNECTED:
    case CO_E_OBJNOTCONNECTED:
      return com_texts::kDisconnected;
    case HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE):
    case HRESULT_FROM_WIN32(RPC_S_CALL_FAILED):
    case RPC_E_SERVERFAULT:
    case RPC_E_SYS_CALL_FAILED:
      return com_texts::kConnectionLost;
    default:
      return nullptr;
  }
}

// Covers the same codes as PlainCause, whose disconnected and connection-lost groups both become
// kApplicationGone here. A code added to only one of the two switches would get a kind and a
// wording that disagree.
FailureKind KindOf(HRESULT result) {
  switch (result) {
    case RPC_E_CALL_REJECTED:
    case RPC_E_SERVERCALL_RETRYLATER:
      return FailureKind::kRefusedByUser;
    case RPC_E_DISCONNECTED:
    case CO_E_OBJNOTCONNECTED:
    case HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE):
    case HRESULT_FROM_WIN32(RPC_S_CALL_FAILED):
    case RPC_E_SERVERFAULT:
    case RPC_E_SYS_CALL_FAILED:
      return FailureKind::kApplicationGone;
    case REGDB_E_CLASSNOTREG:
    case CO_E_SERVER_EXEC_FAILURE:
    case CO_E_CLASSSTRING:
      return FailureKind::kApplicationUnavailable;
    default:
      return FailureKind::kCallFailed;
  }
}

}  // namespace

std::u16string ComFailureCause(HRESULT result, const EXCEPINFO* exception) {
  if (result == DISP_E_EXCEPTION && exception != nullptr) {
    std::u16string text = exception->bstrDescription != nullptr
                              ? FromWide(exception->bstrDescription)
                              : std::u16string();
    // An scode of 0 carries no failure, so the text then shows DISP_E_EXCEPTION itself,
    // 0x80020009.
    HRESULT code = exception->scode != 0 ? exception->scode : result;
    if (!text.empty()) return text + u" (" + Code(code) + u")";
    if (const char16_t* plain = PlainCause(code)) return plain + (u" (" + Code(code) + u")");
    return HresultText(code);
  }
  if (const char16_t* plain = PlainCause(result)) return plain + (u" (" + Code(result) + u")");
  return HresultText(result);
}

void ThrowComFailure(const std::u16string& doing, HRESULT result, const EXCEPINFO* exception) {
  // DISP_E_EXCEPTION only says that the server raised something, so its scode decides the kind:
  // with RPC_E_DISCONNECTED there, the kind is kApplicationGone instead of kCallFailed. The
  // unchanged result still goes to ComFailureCause, which reads the exception's description only
  // for DISP_E_EXCEPTION.
  const HRESULT code = result == DISP_E_EXCEPTION && exception != nullptr && exception->scode != 0
                           ? exception->scode
                           : result;
  throw OperationFailure(KindOf(code), doing + com_texts::kFailed,
                         ComFailureCause(result, exception));
}

}  // namespace kobalist::com
