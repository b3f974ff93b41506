/*
 * Turns system error codes into readable text and converts between string types unit by unit, with
 * UTF-8 input going through UTF-16 first. Both error functions fetch the message with MessageText
 * and let WithCode append the code.
 */
#include "win32/win32_text.h"

#include <cstdio>

#include "base/text_encoding.h"

namespace kobalist {
namespace {

std::u16string CodeText(unsigned long code) {
  char text[16];
  // Code 5 gives "0x00000005": ten characters and the terminator, within the 16.
  std::snprintf(text, sizeof text, "0x%08lX", code);
  return FromUtf8(text);
}

std::u16string MessageText(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string message = length > 0 ? FromWide({buffer, length}) : u"";
  // The text is copied by now; after a failed lookup the pointer is still null, which LocalFree
  // accepts.
  LocalFree(buffer);
  // System messages end in a line break, which would otherwise split the message from its code.
  while (!message.empty() &&
         (message.back() == u'\n' || message.back() == u'\r' || message.back() == u' ')) {
    message.pop_back();
  }
  return message;
}

std::u16string WithCode(const std::u16string& message, unsigned long code) {
  return message.empty() ? CodeText(code) : message + u" (" + CodeText(code) + u")";
}

}  // namespace

std::wstring WideText(std::u16string_view text) { return {text.begin(), text.end()}; }

std::u16string FromWide(std::wstring_view text) { return {text.begin(), text.end()}; }

std::wstring WideFromUtf8(std::string_view text) { return WideText(FromUtf8(text)); }

std::u16string SystemErrorText(DWORD error) { return WithCode(MessageText(error), error); }

std::u16string HresultText(HRESULT result) {
  return WithCode(MessageText(static_cast<DWORD>(result)), static_cast<unsigned long>(result));
}

}  // namespace kobalist
