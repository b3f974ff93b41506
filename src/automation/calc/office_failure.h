#pragma once

#include <com/sun/star/uno/Exception.hpp>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "base/operation_failure.h"

namespace kobalist::calc {

// The office's exception as the project's failure of the kind given: what was being done,
// then why. A dead connection (the office ended or crashed) is kApplicationGone and says
// so in plain words.
// REQUIRES: called inside the handler that caught error.
OperationFailure OfficeFailure(FailureKind kind, std::u16string_view doing,
                               const css::uno::Exception& error);

// The failure of a standard library error met on the way (std::system_error, ...).
OperationFailure StandardFailure(FailureKind kind, std::u16string_view doing,
                                 const std::exception& error);

// Runs one exchange with the office, turning its exceptions, and any other error on the
// way, into OperationFailure of the kind given.
template <typename Exchange>
auto OfficeCall(FailureKind kind, std::u16string_view doing, Exchange&& exchange)
    -> decltype(exchange()) {
  try {
    return std::forward<Exchange>(exchange)();
  } catch (const OperationFailure&) {
    throw;
  } catch (const css::uno::Exception& error) {
    throw OfficeFailure(kind, doing, error);
  } catch (const std::exception& error) {
    throw StandardFailure(kind, doing, error);
  }
}

}  // namespace kobalist::calc
