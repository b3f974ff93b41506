/*
 * Converts window values to the settings file's text and back. Text that does not convert gives
 * nullopt, so callers can keep the value they have.
 */
#include "settings/settings_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/number_text.h"

namespace kobalist {

std::optional<std::u16string> SingleText(float value) {
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0) value = 0;  // no "-0"
  char digits[32];
  // Seven digits hide the noise of widening to double: 0.1f gives "0.1", not "0.1000000015".
  int length = std::snprintf(digits, sizeof digits, "%.7G", static_cast<double>(value));
  return std::u16string(digits, digits + length);
}

std::optional<float> SingleFromText(std::u16string_view text) {
  size_t first = text.find_first_not_of(u" \t");
  if (first == std::u16string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(u" \t") - first + 1);
  bool negative = text.starts_with(u'-');
  // from_chars takes no leading plus, so the sign comes off here; a second sign is refused, or
  // "--5" would read as 5.
  if (negative || text.starts_with(u'+')) text.remove_prefix(1);
  if (text.starts_with(u'-') || text.starts_with(u'+')) return std::nullopt;
  std::string ascii;
  // Only these characters, so that from_chars takes no "inf", "nan" or hex digits.
  for (char16_t c : text) {
    if (std::u16string_view(u"0123456789.+-eE").find(c) == std::u16string_view::npos) {
      return std::nullopt;
    }
    ascii += static_cast<char>(c);
  }
  float value = 0;
  auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  // Text left over after the number fails as well: "12-3" stops after "12". "1E+99" fails as out
  // of range.
  if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
  return negative ? -value : value;
}

std::optional<int16_t> Check1StateFromText(std::u16string_view text) {
  std::optional<int32_t> state = ReadInteger(text);
  if (!state || *state < 0 || *state > 2) return std::nullopt;
  return static_cast<int16_t>(*state);
}

}  // namespace kobalist
