#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>

#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/chromium_texts.h"
#include "base/operation_failure.h"

namespace kobalist {

// The edge of the browser adapter: runs one of its public operations, turning a browser
// answer of an unexpected shape (a JSON error) and any other standard library error met
// on the way into OperationFailure naming what was being done.
template <typename Operation>
auto DevToolsCall(const std::string& doing, Operation&& operation) -> decltype(operation()) {
  try {
    return std::forward<Operation>(operation)();
  } catch (const OperationFailure&) {
    throw;
  } catch (const nlohmann::json::exception& error) {
    throw ChromiumFailure(FailureKind::kCallFailed, doing,
                          chromium_texts::AnswerOfUnexpectedShape(error.what()));
  } catch (const std::system_error& error) {
    throw ChromiumFailure(FailureKind::kSystemRefused, doing, error.what());
  } catch (const std::exception& error) {
    throw ChromiumFailure(FailureKind::kCallFailed, doing, error.what());
  }
}

}  // namespace kobalist
