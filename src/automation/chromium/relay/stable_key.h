#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace kobalist::relay {

// Sixteen hex digits naming text: FNV-1a, stable across builds and platforms, short enough for
// a socket path or a pipe name.
inline std::string StableKey(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char byte : text) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

}  // namespace kobalist::relay
