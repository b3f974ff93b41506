#include <windows.h>

#include "settings/cp932.h"
#include "settings/cp932_converter.h"

namespace kobalist {
namespace {

constexpr UINT kCodePage = 932;
constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// The Windows code page tables need no state of their own.
struct Cp932CharDecoder::Converter {};

Cp932CharDecoder::Cp932CharDecoder() = default;
Cp932CharDecoder::~Cp932CharDecoder() = default;

// The iconv decoder keeps its converter; this one needs none, yet shares the interface.
// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
char16_t Cp932CharDecoder::Decode(std::string_view character) {
  wchar_t units[2];
  int got = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, character.data(),
                                static_cast<int>(character.size()), units, 2);
  return got == 1 ? static_cast<char16_t>(units[0]) : kReplacement;
}

std::string EncodeCp932BySystem(std::u16string_view text) {
  std::string encoded;
  encoded.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    // A character beyond the Basic Multilingual Plane is one "?", as a lone surrogate is.
    if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
      if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
      encoded += '?';
      continue;
    }
    // No best fit: a character the code page lacks must not turn into a look-alike.
    wchar_t unit = static_cast<wchar_t>(text[i]);
    char bytes[2];
    BOOL usedDefault = FALSE;
    int length = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, &unit, 1, bytes, sizeof bytes,
                                     "?", &usedDefault);
    if (length <= 0 || usedDefault) {
      encoded += '?';
    } else {
      encoded.append(bytes, static_cast<size_t>(length));
    }
  }
  return encoded;
}

}  // namespace kobalist
