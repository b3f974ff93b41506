/*
 * Turns an exception caught while working with the office into an OperationFailure, which is
 * returned for the caller to throw. A UNO exception is read from the handler in flight for its
 * real type, while a standard one contributes only its text.
 */
#include "automation/calc/office_failure.h"

#include <com/sun/star/lang/DisposedException.hpp>
#include <cppuhelper/exc_hlp.hxx>

#include "automation/calc/calc_texts.h"
#include "automation/calc/uno_environment.h"
#include "base/failure_texts.h"
#include "base/text_encoding.h"

namespace kobalist::calc {

OperationFailure OfficeFailure(FailureKind kind, std::u16string_view doing,
                               const css::uno::Exception& error) {
  std::u16string failed(doing);
  // error is declared as the base Exception, so the type really thrown is recovered from the
  // exception being handled.
  const css::uno::Any caught = cppu::getCaughtException();
  if (caught.isExtractableTo(cppu::UnoType<css::lang::DisposedException>::get())) {
    // A lost connection overrides the caller's kind, whatever was being done.
    kind = FailureKind::kApplicationGone;
    failed += calc_texts::kConnectionLost;
  }
  // The exception's type says more than an empty message (IndexOutOfBoundsException, ...).
  std::u16string cause = FromOUString(caught.getValueTypeName());
  if (!error.Message.isEmpty())
    cause += failure_texts::kCauseSeparator + FromOUString(error.Message);
  return OperationFailure(kind, std::move(failed), std::move(cause));
}

OperationFailure StandardFailure(FailureKind kind, std::u16string_view doing,
                                 const std::exception& error) {
  return OperationFailure(kind, std::u16string(doing), FromUtf8(error.what()));
}

}  // namespace kobalist::calc
