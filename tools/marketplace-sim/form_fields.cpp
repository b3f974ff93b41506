/*
 * Splits a submitted form body into pairs and decodes their names and values. The splitting works
 * on the raw text and decoding comes after it, so an escaped "%26" or "%3D" inside a value is not
 * mistaken for a separator.
 */
#include "marketplace-sim/form_fields.h"

#include <optional>

namespace kobalist::marketplace_sim {
namespace {

std::optional<int> HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

std::string DecodeComponent(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
      continue;
    }
    // Both digits must lie within the text, so a trailing "%4" is copied as it is. Decoded bytes
    // are not looked at again: "%2541" becomes "%41", not "A".
    if (text[i] == '%' && i + 2 < text.size()) {
      const auto high = HexValue(text[i + 1]);
      const auto low = HexValue(text[i + 2]);
      if (high && low) {
        decoded += static_cast<char>(*high * 16 + *low);
        i += 2;
        continue;
      }
    }
    decoded += text[i];
  }
  return decoded;
}

}  // namespace

FormFields DecodeFormBody(std::string_view body) {
  FormFields fields;
  while (!body.empty()) {
    const std::size_t end = body.find('&');
    const std::string_view pair = body.substr(0, end);
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    const std::string_view name = pair.substr(0, equals);
    // A pair without "=" is kept with an empty value: "a=1&b" gives a as "1" and b as "".
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    fields.emplace(DecodeComponent(name), DecodeComponent(value));
  }
  return fields;
}

}  // namespace kobalist::marketplace_sim
