#pragma once

#include <string>

#include "base/operation_failure.h"
#include "base/text_encoding.h"

namespace kobalist {

// A failure of the browser adapter, what failed and why given in UTF-8.
inline OperationFailure ChromiumFailure(FailureKind kind, const std::string& doing,
                                        const std::string& cause = {}) {
  return OperationFailure(kind, FromUtf8(doing), FromUtf8(cause));
}

}  // namespace kobalist
