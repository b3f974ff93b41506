#pragma once

#include <string>

#include "base/operation_failure.h"
#include "base/text_encoding.h"

namespace kobalist {

// A failure of the browser adapter, its description given in UTF-8.
inline OperationFailure ChromiumFailure(const std::string& description) {
  return OperationFailure(FromUtf8(description));
}

}  // namespace kobalist
