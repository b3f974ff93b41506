/*
 * Translates text between UTF-8 and UTF-16 one code point at a time, replacing what is malformed
 * instead of failing. DecodeUtf8At alone decides what counts as valid UTF-8, so the lenient
 * FromUtf8 and the strict IsWellFormedUtf8 agree on it. The Append helpers check nothing and rely
 * on their callers to pass a valid code point.
 */
#include "base/text_encoding.h"

#include <cstdint>
#include <optional>

namespace kobalist {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The lead byte tells the length and each following byte carries six bits: U+3042 becomes E3 81
// 82.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // Taking off 0x10000 leaves 20 bits, split into two halves of ten: U+1F600 leaves 0xF600 and
    // becomes D83D DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

struct DecodedUtf8 {
  char32_t code_point;
  size_t length;
};

// The code point whose UTF-8 form starts at text[i], or nullopt when the bytes there are
// not well-formed (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<DecodedUtf8> DecodeUtf8At(std::string_view text, size_t i) {
  // The smallest code point that needs each number of continuation bytes. C0 80 decodes to 0 with
  // one such byte, below 0x80, and is refused as overlong.
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  const auto lead = static_cast<uint8_t>(text[i]);
  // Any other lead counts as 3 here, even a stray continuation byte; the two tests that follow
  // reject the ones that are no lead byte.
  const size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : 3;
  bool ok = lead < 0x80 || (lead >> 3) <= 0x1E;
  // The length test has to come before the loop, which reads up to text[i + extra].
  ok = ok && (lead < 0x80 || lead >= 0xC0) && i + extra < text.size();
  // The mask keeps the lead's payload: five bits for one continuation byte, four for two, three
  // for three.
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (size_t k = 1; ok && k <= extra; ++k) {
    const auto next = static_cast<uint8_t>(text[i + k]);
    ok = (next & 0xC0) == 0x80;
    c = (c << 6) | (next & 0x3F);
  }
  if (!ok || c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    return std::nullopt;
  }
  return DecodedUtf8{c, extra + 1};
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // Each half gives back ten bits, the high one on top; the extra step of i then skips the low
      // half, which would otherwise be taken for a lone surrogate.
      AppendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  // UTF-16 needs at most one unit per UTF-8 byte, replacements included, so this reservation is
  // enough.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const std::optional<DecodedUtf8> decoded = DecodeUtf8At(text, i);
    if (!decoded) {
      AppendUtf16(out, kReplacement);
      // Moves on by one byte only, so that valid text right after a broken sequence is kept: E3 81
      // 41 gives two replacements and then A.
      ++i;
      continue;
    }
    AppendUtf16(out, decoded->code_point);
    i += decoded->length;
  }
  return out;
}

bool IsWellFormedUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const std::optional<DecodedUtf8> decoded = DecodeUtf8At(text, i);
    if (!decoded) return false;
    i += decoded->length;
  }
  return true;
}

}  // namespace kobalist
