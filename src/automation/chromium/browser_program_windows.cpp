#include <windows.h>

#include "automation/chromium/browser_program.h"
#include "automation/chromium/windows/browser_locator_windows.h"
#include "base/text_encoding.h"
#include "win32/win32_text.h"

namespace kobalist {
namespace {

// The seller's choice of browser; the settings file keeps only the window's values.
std::u16string BrowserChoice() {
  const wchar_t* kVariable = L"KOBALIST_BROWSER";
  const DWORD size = GetEnvironmentVariableW(kVariable, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(kVariable, value.data(), size));
  return FromWide(value);
}

}  // namespace

std::string FindBrowserProgram(const std::string& chosen) {
  return ToUtf8(FromWide(FindWindowsBrowser(chosen.empty() ? BrowserChoice() : FromUtf8(chosen))));
}

std::vector<std::string> PlatformBrowserArguments() { return {}; }

}  // namespace kobalist
