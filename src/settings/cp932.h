#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kobalist {

// One character of code page 932 (Shift-JIS) text as it stands in a file.
struct Cp932Char {
  char16_t unit;  // U+FFFD for a byte that starts no character of the code page
  size_t length;  // bytes taken: 1 or 2
};

// The character at the front of bytes, which must not be empty. A lead byte whose follower
// is no valid second byte is taken alone, so the line end or bracket after it stays visible.
// Every character of the code page lies in the Basic Multilingual Plane, so one character
// always gives one UTF-16 unit.
Cp932Char ReadCp932Char(std::string_view bytes);

// Code page 932 bytes to UTF-16, character by character as ReadCp932Char reads them.
std::u16string DecodeCp932(std::string_view bytes);

// UTF-16 to code page 932. A character is written as itself only where the code page holds it
// exactly, so that reading gives it back; every other character, a lone surrogate included,
// becomes "?". Throws OperationFailure when the system has no converter for the code page.
std::string EncodeCp932(std::u16string_view text);

}  // namespace kobalist
