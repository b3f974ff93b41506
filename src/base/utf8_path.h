#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kobalist {

// Paths to and from UTF-8, whatever the platform's own encoding of paths (UTF-16 on
// Windows).
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace kobalist
