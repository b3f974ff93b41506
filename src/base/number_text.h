#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kobalist {

// Reads a number as a seller types it: blanks around it are ignored, then an optional
// sign and decimal digits with an optional decimal point (digits on at least one side).
// Full-width digits, signs, point and blanks count as their ASCII forms, since Japanese
// input methods produce them. Digit grouping, exponents and currency signs do not read.
// A well-formed text gives its nearest double (zero below the smallest subnormal); one
// beyond the largest double does not read, so no infinity comes out.
std::optional<double> ReadNumber(std::u16string_view text);

// ReadNumber, then the nearest integer with halves to the even neighbour; a result
// outside the 32-bit signed range does not read.
std::optional<int32_t> ReadInteger(std::u16string_view text);

// The nearest integer to value, halves to the even neighbour; nullopt outside int32.
std::optional<int32_t> RoundToInt32(double value);

// Plain decimal text: no grouping, no exponent, a leading minus when negative. Whole
// numbers of up to 15 digits have no decimal point; other numbers keep at most 15
// significant digits, without trailing zeros.
std::u16string NumberText(double value);

// Decimal text of an integer, with a leading minus when negative.
std::u16string IntegerText(int64_t value);

}  // namespace kobalist
