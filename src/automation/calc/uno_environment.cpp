/*
 * Starts this process's own UNO runtime from the installed LibreOffice and converts text between
 * UTF-8, UTF-16 and the runtime's strings. The outcome of the start, a context or a failure, is
 * kept in statics of LocalUnoContext, so later calls return or throw the same without starting
 * again.
 */
#include "automation/calc/uno_environment.h"

#include <cppuhelper/bootstrap.hxx>
#include <mutex>
#include <optional>
#include <osl/file.hxx>
#include <rtl/bootstrap.hxx>

#include "automation/calc/calc_texts.h"
#include "base/operation_failure.h"

namespace kobalist::calc {

std::string LibreOfficeProgramDir() { return KOBALIST_LIBREOFFICE_PROGRAM_DIR; }

// Copies the 16-bit units as they are, since sal_Unicode and char16_t have the same width.
rtl::OUString ToOUString(std::u16string_view text) {
  return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.data()),
                       static_cast<sal_Int32>(text.size()));
}

rtl::OUString OUStringFromUtf8(std::string_view text) {
  return rtl::OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

// The length is passed along, so a zero unit inside the text does not cut it short.
std::u16string FromOUString(const rtl::OUString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.getStr()),
                        static_cast<size_t>(text.getLength()));
}

css::uno::Reference<css::uno::XComponentContext> LocalUnoContext() {
  static std::once_flag once;
  static css::uno::Reference<css::uno::XComponentContext> context;
  static std::optional<OperationFailure> failure;
  // A UNO failure is stored, not thrown from here: an exception leaving call_once would leave the
  // flag unset, and the next call would run the bootstrap again.
  std::call_once(once, [] {
    const rtl::OUString program = OUStringFromUtf8(LibreOfficeProgramDir());
    // unorc names the type and service registries; it takes the office's own API types
    // (types/offapi.rdb) and bundled services from the fundamental ini, which soffice
    // would otherwise point to. Setting URE_BOOTSTRAP here overrides the environment.
    rtl::Bootstrap::set("URE_BOOTSTRAP", "vnd.sun.star.pathname:" + program + "/fundamentalrc");
    rtl::OUString unorc;
    osl::FileBase::getFileURLFromSystemPath(program + "/unorc", unorc);
    std::u16string cause;
    try {
      context = cppu::defaultBootstrap_InitialComponentContext(unorc);
    } catch (const css::uno::Exception& error) {
      cause = FromOUString(error.Message);
    }
    // This also covers a bootstrap that returns no context without throwing; cause is then empty.
    if (!context.is()) {
      failure.emplace(FailureKind::kApplicationUnavailable,
                      calc_texts::UnoStartFailed(FromOUString(program)), std::move(cause));
    }
  });
  // Throws a copy, so the stored failure remains for the next caller.
  if (!context.is()) throw *failure;
  return context;
}

}  // namespace kobalist::calc
