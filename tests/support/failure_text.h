#pragma once

#include <functional>
#include <string>

#include "base/operation_failure.h"

namespace kobalist::testing {

// The description of the failure the operation throws, or "(no failure)".
inline std::string FailureText(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const OperationFailure& failure) {
    return failure.what();
  }
  return "(no failure)";
}

}  // namespace kobalist::testing
