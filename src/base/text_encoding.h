#pragma once

#include <string>
#include <string_view>

namespace kobalist {

// UTF-8 <-> UTF-16 for the adapters' edges. Ill-formed input never throws: each bad
// byte or lone surrogate becomes U+FFFD, so a garbled page or cell still reads.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// Whether text is well-formed UTF-8 throughout (RFC 3629): no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool IsWellFormedUtf8(std::string_view text);

}  // namespace kobalist
