/*
 * Converts through std::u8string, since std::filesystem takes char8_t text as UTF-8 but plain char
 * as the platform's native encoding.
 */
#include "base/utf8_path.h"

namespace kobalist {

std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace kobalist
