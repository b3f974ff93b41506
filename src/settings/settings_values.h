#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kobalist {

// How the settings file keeps the window's values as text.

// Decimal text of a single-precision value: at most seven significant digits, a whole number
// without a decimal point ("180"), an exponent only where seven digits do not reach
// ("1.234568E+08"). nullopt for an infinity or NaN, which no window reports.
std::optional<std::u16string> SingleText(float value);

// The single-precision number that a text of SingleText's form gives, blanks (space, tab)
// around it allowed; nullopt for any other text, "ERROR" included.
std::optional<float> SingleFromText(std::u16string_view text);

// The state of the check box Check1 from its integer text: 0 unticked, 1 ticked, 2 greyed.
// The text reads as a 16-bit integer, halves to the even neighbour; nullopt when it does not
// read or the check box would refuse the number.
std::optional<int16_t> Check1StateFromText(std::u16string_view text);

}  // namespace kobalist
