#include "settings/cp932.h"

#include <array>

#include "settings/cp932_converter.h"

namespace kobalist {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsLeadByte(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(unsigned b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Index: a single byte as itself, a double-byte character as lead * 256 + trail.
using DecodeTable = std::array<char16_t, 0x10000>;

DecodeTable BuildDecodeTable() {
  Cp932CharDecoder decoder;
  DecodeTable table;
  table.fill(kReplacement);
  for (unsigned b = 0; b < 0x100; ++b) {
    if (!IsLeadByte(b)) {
      char single = static_cast<char>(b);
      table[b] = decoder.Decode({&single, 1});
    }
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (IsLeadByte(lead) && IsTrailByte(trail)) {
        char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
        table[lead << 8 | trail] = decoder.Decode({pair, 2});
      }
    }
  }
  return table;
}

const DecodeTable& Table() {
  static const DecodeTable table = BuildDecodeTable();
  return table;
}

}  // namespace

Cp932Char ReadCp932Char(std::string_view bytes) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  if (IsLeadByte(lead) && bytes.size() > 1 && IsTrailByte(static_cast<unsigned char>(bytes[1]))) {
    return {Table()[lead << 8 | static_cast<unsigned char>(bytes[1])], 2};
  }
  return {IsLeadByte(lead) ? kReplacement : Table()[lead], 1};
}

std::string EncodeCp932(std::u16string_view text) {
  std::string encoded;
  encoded.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const bool pair =
        IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
    const std::u16string_view character = text.substr(i, pair ? 2 : 1);
    if (pair) ++i;
    // Written as itself only where the code page gives it back: a system's converter may map a
    // character it lacks one way to a look-alike (〜 to ～, ¥ to \), which would return as
    // another character.
    const std::string bytes = EncodeCp932BySystem(character);
    encoded += DecodeCp932(bytes) == character ? bytes : "?";
  }
  return encoded;
}

std::u16string DecodeCp932(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    Cp932Char c = ReadCp932Char(bytes);
    text += c.unit;
    bytes.remove_prefix(c.length);
  }
  return text;
}

}  // namespace kobalist
