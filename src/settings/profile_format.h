#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kobalist {

// The Windows profile (INI) format on a file's bytes, text in code page 932.
//
// Lines end with CR LF, LF or CR. A line whose first non-blank character is "[" and which
// holds a "]" after it is a section head: the name lies between the "[" and the last "]".
// Any other line with an "=" is a key line of the section above it: the name before the
// first "=", the value after it. Lines starting with ";" are comments. Blanks (space, tab)
// around names and values do not count. Names match without regard to case (ASCII,
// full-width, Greek, Cyrillic and Roman-numeral letters); the first matching key of the
// first matching section counts. Names are compared as the code page stores them, so a
// character that it lacks matches "?". A UTF-8 byte-order mark at the start is kept but not
// read as text.

// The value of key in section: blanks around it and one enclosing pair of double or single
// quotes dropped, cut at a NUL character and to the 254 bytes that a Windows profile read
// returns, never inside a double-byte character. nullopt when the section or key is missing.
std::optional<std::u16string> ReadProfileValue(std::string_view file, std::u16string_view section,
                                               std::u16string_view key);

// The file with key in section set to value. An existing key line is replaced in place, a
// missing key goes after the last key line of the section, a missing section is added at the
// end of the file; every other line stays byte for byte. Written lines end with CR LF; CR or
// LF in the value become spaces, so a value never adds lines. As through the Windows profile
// functions, each text ends at its first NUL character. nullopt when section or key cannot
// be stored as the name it is: a line end in either, or a key holding "=" or starting with
// "[" or ";".
std::optional<std::string> WriteProfileValue(std::string_view file, std::u16string_view section,
                                             std::u16string_view key, std::u16string_view value);

}  // namespace kobalist
