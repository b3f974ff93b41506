#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>
#include <string>
#include <string_view>

namespace kobalist::calc {

// The process's own UNO component context, bootstrapped once from the installed
// LibreOffice (its unorc and fundamentalrc), so no LibreOffice environment variables or
// wrapper scripts are needed. Throws OperationFailure when the runtime cannot start.
css::uno::Reference<css::uno::XComponentContext> LocalUnoContext();

// The LibreOffice program folder this build was made against.
std::string LibreOfficeProgramDir();

rtl::OUString ToOUString(std::u16string_view text);
rtl::OUString OUStringFromUtf8(std::string_view text);
std::u16string FromOUString(const rtl::OUString& text);

}  // namespace kobalist::calc
