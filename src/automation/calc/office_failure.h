#pragma once

#include <com/sun/star/uno/Exception.hpp>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "base/operation_failure.h"

namespace kobalist::calc {

// The office's exception as the project's failure: what was being done, then why. A dead
// connection (the office ended or crashed) says so in plain words.
// REQUIRES: called inside the handler that caught error.
OperationFailure OfficeFailure(std::u16string_view doing, const css::uno::Exception& error);

// The failure of a standard library error met on the way (std::system_error, ...).
OperationFailure StandardFailure(std::u16string_view doing, const std::exception& error);

// Runs one exchange with the office, turning its exceptions, and any other error on the
// way, into OperationFailure.
template <typename Exchange>
auto OfficeCall(std::u16string_view doing, Exchange&& exchange) -> decltype(exchange()) {
  try {
    return std::forward<Exchange>(exchange)();
  } catch (const OperationFailure&) {
    throw;
  } catch (const css::uno::Exception& error) {
    throw OfficeFailure(doing, error);
  } catch (const std::exception& error) {
    throw StandardFailure(doing, error);
  }
}

}  // namespace kobalist::calc
