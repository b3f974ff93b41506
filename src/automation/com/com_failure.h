#pragma once

#include <oaidl.h>

#include <string>

namespace kobalist::com {

// Why a COM call failed, in the words the user reads: Excel's own exception text when it
// gave one, plain words for a busy, quit or crashed Excel, else the system's text of the
// HRESULT; the code always at the end.
std::u16string ComFailureCause(HRESULT result, const EXCEPINFO* exception = nullptr);

// Throws OperationFailure "<doing>に失敗しました" with that cause, of the kind the code
// tells: refused by the user (busy), application gone, application unavailable, call failed.
[[noreturn]] void ThrowComFailure(const std::u16string& doing, HRESULT result,
                                  const EXCEPINFO* exception = nullptr);

}  // namespace kobalist::com
