#include "win32/module_path.h"

#include <windows.h>

namespace kobalist {

std::wstring ThisProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring ThisProgramFolder() {
  const std::wstring program = ThisProgramPath();
  return program.substr(0, program.find_last_of(L"\\/") + 1);
}

}  // namespace kobalist
