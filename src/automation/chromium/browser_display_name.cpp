/*
 * Matches a program's file name, without folder and extension, against known browsers:
 * "/usr/bin/google-chrome" gives "Google Chrome".
 */
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "automation/chromium/browser_program.h"
#include "base/utf8_path.h"

namespace kobalist {

std::string BrowserDisplayName(const std::string& executable) {
  std::string name = Utf8FromPath(PathFromUtf8(executable).stem());
  std::string lower = name;
  // std::tolower is undefined for negative values, which UTF-8 bytes can be as plain char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "msedge") return "Microsoft Edge";
  if (lower == "chrome" || lower == "google-chrome") return "Google Chrome";
  if (lower == "chromium" || lower == "chromium-browser") return "Chromium";
  return name;
}

}  // namespace kobalist
