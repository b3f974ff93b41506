/*
 * Walks a message from backslash to backslash, stepping over ordinary escapes and proper surrogate
 * pairs, and builds a new string only once a lone surrogate escape turns up. A message without one
 * is searched but not copied.
 */
#include "automation/chromium/devtools/lone_surrogates.h"

#include <charconv>

namespace kobalist {

namespace {

constexpr size_t kEscapeLength = 6;  // \uXXXX

// The code unit of the \uXXXX escape at position, or nothing when there is none.
std::optional<unsigned> EscapedUnit(std::string_view text, size_t position) {
  if (position + kEscapeLength > text.size() || text[position] != '\\' ||
      text[position + 1] != 'u') {
    return std::nullopt;
  }
  unsigned unit = 0;
  const char* first = text.data() + position + 2;
  auto [end, error] = std::from_chars(first, first + 4, unit, 16);
  if (error != std::errc() || end != first + 4) return std::nullopt;
  return unit;
}

bool IsHigh(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<std::string> ReplaceLoneSurrogateEscapes(std::string_view message) {
  std::string replaced;
  bool changed = false;
  size_t copied = 0;
  // A backslash appears only inside strings, where it starts an escape.
  for (size_t position = message.find('\\'); position != std::string_view::npos;
       position = message.find('\\', position)) {
    auto unit = EscapedUnit(message, position);
    if (!unit || !(IsHigh(*unit) || IsLow(*unit))) {
      position += 2;
      continue;
    }
    if (IsHigh(*unit)) {
      auto next = EscapedUnit(message, position + kEscapeLength);
      if (next && IsLow(*next)) {
        position += 2 * kEscapeLength;
        continue;
      }
    }
    replaced.append(message.substr(copied, position - copied));
    replaced.append("\\ufffd");
    position += kEscapeLength;
    copied = position;
    changed = true;
  }
  if (!changed) return std::nullopt;
  replaced.append(message.substr(copied));
  return replaced;
}

}  // namespace kobalist
