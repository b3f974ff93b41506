#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kobalist {

// Chromium writes a string holding an unpaired UTF-16 surrogate (a page's text may hold
// one) as a \uD800-\uDFFF escape standing alone, which strict JSON parsers reject. Returns
// the message with each such escape replaced by \uFFFD, or nothing when it holds none.
std::optional<std::string> ReplaceLoneSurrogateEscapes(std::string_view message);

}  // namespace kobalist
