#pragma once

#include <optional>

#include "base/operation_failure.h"

namespace kobalist {

// Runs one step of a binding that goes on whatever the step does: a failing step passes in
// silence, its failure kept in *cause when the caller wants it (the reason an unbound
// worksheet gives). Only OperationFailure is caught; the adapters turn every other error
// into it at their edge.
template <typename Step>
void AttemptStep(Step&& step, std::optional<OperationFailure>* cause = nullptr) {
  try {
    step();
  } catch (const OperationFailure& failure) {
    if (cause != nullptr) *cause = failure;
  }
}

}  // namespace kobalist
