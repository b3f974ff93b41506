#include "automation/calc/office_failure.h"

#include <com/sun/star/lang/DisposedException.hpp>
#include <cppuhelper/exc_hlp.hxx>

#include "automation/calc/uno_environment.h"
#include "base/text_encoding.h"

namespace kobalist::calc {

OperationFailure OfficeFailure(std::u16string_view doing, const css::uno::Exception& error) {
  std::u16string description(doing);
  const css::uno::Any caught = cppu::getCaughtException();
  if (caught.isExtractableTo(cppu::UnoType<css::lang::DisposedException>::get())) {
    description +=
        u"。LibreOffice との接続が切れています（LibreOffice が終了したか異常終了しました）";
  }
  // The exception's type says more than an empty message (IndexOutOfBoundsException, ...).
  description += u": " + FromOUString(caught.getValueTypeName());
  if (!error.Message.isEmpty()) description += u": " + FromOUString(error.Message);
  return OperationFailure(std::move(description));
}

OperationFailure StandardFailure(std::u16string_view doing, const std::exception& error) {
  return OperationFailure(std::u16string(doing) + u": " + FromUtf8(error.what()));
}

}  // namespace kobalist::calc
