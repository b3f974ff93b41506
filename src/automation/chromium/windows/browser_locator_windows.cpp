/*
 * Finds a browser's program file from the user's choice. A choice that matches a table entry
 * limits the search to that entry, an empty one tries the table in order, and other text is taken
 * as a file path. For each entry the registry is asked first and the install folders second. A
 * path is returned only after a check that a file is there, and a search without a result ends in
 * an exception.
 */
#include "automation/chromium/windows/browser_locator_windows.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/chromium_texts.h"
#include "win32/win32_text.h"

namespace kobalist {
namespace {

struct KnownBrowser {
  const char16_t* choice;
  const wchar_t* program;
  // Install folders below %ProgramFiles(x86)%, %ProgramFiles% and %LOCALAPPDATA%.
  const wchar_t* folder;
};

// The order is the preference when no choice is given: the first entry found wins.
constexpr KnownBrowser kBrowsers[] = {
    {u"edge", L"msedge.exe", L"Microsoft\\Edge\\Application"},
    {u"chrome", L"chrome.exe", L"Google\\Chrome\\Application"},
};

bool IsFile(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Strips one pair of surrounding quotes, which registry entries may carry. The size check keeps a
// lone quote from counting as both ends.
std::wstring Unquoted(std::wstring path) {
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') {
    path = path.substr(1, path.size() - 2);
  }
  return path;
}

std::optional<std::wstring> FromAppPaths(const wchar_t* program) {
  const std::wstring key =
      std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + program;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    wchar_t path[MAX_PATH];
    // In bytes, not characters. The call overwrites it, so it is set afresh for each root.
    DWORD size = sizeof path;
    // The null value name reads the key's default value. A path too long for the buffer fails the
    // call, and an entry whose file is gone fails IsFile; both move on to the next root.
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path, &size) ==
            ERROR_SUCCESS &&
        IsFile(Unquoted(path))) {
      return Unquoted(path);
    }
  }
  return std::nullopt;
}

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
  // When the buffer is too small the call returns the size needed, which is MAX_PATH or more, so
  // an overlong value counts as unset, like a missing one.
  return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

std::optional<std::wstring> FromInstallFolders(const KnownBrowser& browser) {
  for (const wchar_t* base : {L"ProgramFiles(x86)", L"ProgramFiles", L"LOCALAPPDATA"}) {
    const std::wstring root = Environment(base);
    if (root.empty()) continue;
    std::wstring path = root + L"\\" + browser.folder + L"\\" + browser.program;
    if (IsFile(path)) return path;
  }
  return std::nullopt;
}

std::optional<std::wstring> Find(const KnownBrowser& browser) {
  if (auto path = FromAppPaths(browser.program)) return path;
  return FromInstallFolders(browser);
}

}  // namespace

std::wstring FindWindowsBrowser(const std::u16string& choice) {
  const KnownBrowser* chosen = nullptr;
  for (const KnownBrowser& browser : kBrowsers) {
    // The match is exact: "edge" picks the first entry, while "Edge" is treated as a path below.
    if (choice == browser.choice) chosen = &browser;
  }
  if (!choice.empty() && chosen == nullptr) {
    if (IsFile(WideText(choice))) return WideText(choice);
    throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                          chromium_texts::BrowserNotFound(ToUtf8(choice)));
  }
  for (const KnownBrowser& browser : kBrowsers) {
    if (chosen != nullptr && chosen != &browser) continue;
    if (auto path = Find(browser)) return *path;
  }
  throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                        chosen == nullptr ? chromium_texts::kNoWindowsBrowser
                                          : chromium_texts::BrowserNotFound(ToUtf8(choice)));
}

}  // namespace kobalist
