#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kobalist::marketplace_sim {

// Escapes a text for use in element content and in double- or single-quoted attribute values.
std::string EscapeHtml(std::string_view text);

// Decimal digits grouped by three with commas: 1480 gives "1,480", -1234567 "-1,234,567".
std::string GroupDigits(std::int64_t value);

// Percent-encodes every byte but the unreserved characters (letters, digits, "-._~"), so
// that the text survives as one path segment or query value.
std::string PercentEncode(std::string_view text);

}  // namespace kobalist::marketplace_sim
