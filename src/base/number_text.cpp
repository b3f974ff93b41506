/*
 * Converts between numbers and the decimal text people type and read, independent of locale.
 * Reading first normalises the text to a plain ASCII number, checking its form on the way, and
 * only then lets from_chars compute the value. Writing sends whole numbers below 1e15 through
 * integer formatting and lays out other finite ones by hand from 15 rounded digits and an
 * exponent.
 */
#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/text_encoding.h"

namespace kobalist {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

// The ASCII form of a full-width digit, sign or point; other characters unchanged.
char16_t Narrow(char16_t c) {
  if (c >= u'０' && c <= u'９') return static_cast<char16_t>(u'0' + (c - u'０'));
  if (c == u'＋') return u'+';
  if (c == u'－') return u'-';
  if (c == u'．') return u'.';
  return c;
}

// Whether the digits before the point of a well-formed number text are other than zeros.
bool HasWholeDigitsAboveZero(std::string_view number) {
  // Without a point, find gives npos and substr takes the whole text.
  for (char c : number.substr(0, number.find('.'))) {
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

std::u16string Ascii(const char* begin, const char* end) { return std::u16string(begin, end); }

}  // namespace

std::optional<double> ReadNumber(std::u16string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;

  std::string number;
  size_t i = begin;
  if (i < end && (Narrow(text[i]) == u'+' || Narrow(text[i]) == u'-')) {
    // A plus is accepted but not copied, because from_chars takes no leading plus.
    if (Narrow(text[i]) == u'-') number += '-';
    ++i;
  }
  bool digits = false;
  bool point = false;
  for (; i < end; ++i) {
    char16_t c = Narrow(text[i]);
    if (c >= u'0' && c <= u'9') {
      digits = true;
      number += static_cast<char>(c);
    } else if (c == u'.' && !point) {
      // A second point fails this test and falls to the rejection below, so "1.2.3" does not read.
      point = true;
      number += '.';
    } else {
      return std::nullopt;
    }
  }
  // Refuses blank text, a lone sign and a lone point, while "5." and ".5" pass.
  if (!digits) return std::nullopt;

  double value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                   std::chars_format::fixed);
  if (ptr != number.data() + number.size()) return std::nullopt;
  // from_chars reports too large and too small with the same error code and leaves value unset, so
  // the digits themselves have to tell the two apart.
  if (ec == std::errc::result_out_of_range) {
    // Out of range either way: below the smallest subnormal the nearest double is zero;
    // beyond the largest one there is none, and infinity must never reach a page.
    if (HasWholeDigitsAboveZero(number)) return std::nullopt;
    return number.front() == '-' ? -0.0 : 0.0;
  }
  if (ec != std::errc()) return std::nullopt;
  return value;
}

// Halves are settled by the parity of the floor: 2.5 has floor 2, even, and gives 2; 3.5 has floor
// 3, odd, and gives 4; -2.5 has floor -3, odd, and gives -2.
std::optional<int32_t> RoundToInt32(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double floor = std::floor(value);
  const double fraction = value - floor;
  double rounded = floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1;
  // Tested after rounding, since rounding can cross the limit: 2147483647.4 gives 2147483647, but
  // 2147483647.5 rounds to 2147483648 and is refused. The cast below would be undefined for such a
  // value.
  if (rounded < std::numeric_limits<int32_t>::min() ||
      rounded > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(rounded);
}

std::optional<int32_t> ReadInteger(std::u16string_view text) {
  std::optional<double> value = ReadNumber(text);
  if (!value) return std::nullopt;
  return RoundToInt32(*value);
}

std::u16string IntegerText(int64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return Ascii(buffer, end);
}

std::u16string NumberText(double value) {
  if (value == 0) return u"0";  // also -0
  if (!std::isfinite(value)) {
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return Ascii(buffer, end);
  }
  // Below 1e15 a whole double fits int64_t exactly, so the cast loses nothing.
  if (std::trunc(value) == value && std::fabs(value) < 1e15) {
    return IntegerText(static_cast<int64_t>(value));
  }

  // 15 significant digits as d.dddddddddddddde±x, then written out without the exponent.
  char buffer[32];
  // A precision of 14 means one digit before the point and 14 after. This hides binary noise: 0.1
  // + 0.2 comes out as 3.00000000000000e-01 and ends as 0.3.
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  std::string_view scientific(buffer, end - buffer);
  const size_t e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  // Steps over a plus after the e, which from_chars would refuse; a minus is left for it to read.
  std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'), scientific.end(),
                  exponent);

  std::string plain = value < 0 ? "-" : "";
  // The digits have an implied point after the first one, and the exponent moves it. 0.00125 has
  // digits 125 and exponent -3, so two zeros go before them.
  if (exponent < 0) {
    plain += "0." + std::string(-exponent - 1, '0') + digits;
  } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
    // The point falls at or beyond the last digit, so zeros fill the gap: 1.5e20 is 15 followed by
    // 19 zeros. A fraction just below 1e15 that rounds up to it also lands here.
    plain += digits + std::string(exponent + 1 - digits.size(), '0');
  } else {
    // The point falls inside the digits: 12.5 has digits 125 and exponent 1, so two digits precede
    // it.
    plain += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
  }
  return FromUtf8(plain);
}

}  // namespace kobalist
