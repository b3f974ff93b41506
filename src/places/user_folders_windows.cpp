#include <shlobj.h>
#include <windows.h>

#include <string>

#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "places/places_texts.h"
#include "places/user_folders.h"
#include "win32/win32_text.h"

namespace kobalist {
namespace {

// The known folder's path into folder, or the system's reason why it does not say.
HRESULT KnownFolderPath(REFKNOWNFOLDERID id, std::wstring& folder) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  if (SUCCEEDED(result)) folder = path;
  CoTaskMemFree(path);
  return result;
}

// The known folder with "\Kobalist" after it.
std::string KnownFolder(REFKNOWNFOLDERID id, const char16_t* name) {
  std::wstring folder;
  const HRESULT result = KnownFolderPath(id, folder);
  if (FAILED(result)) {
    throw OperationFailure(FailureKind::kSystemRefused, places_texts::UserFolderUnknown(name),
                           HresultText(result));
  }
  return ToUtf8(FromWide(folder) + u"\\Kobalist");
}

// The path's full form in upper case with a separator at the end, for comparing.
std::wstring ComparableFolder(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  DWORD length =
      GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return {};
  full.resize(length);
  CharUpperBuffW(full.data(), length);
  if (full.back() != L'\\') full.push_back(L'\\');
  return full;
}

}  // namespace

bool IsInstalledProgramFolder(const std::string& folder) {
  const std::wstring program = ComparableFolder(WideFromUtf8(folder));
  for (const KNOWNFOLDERID* id : {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86}) {
    std::wstring system;
    if (FAILED(KnownFolderPath(*id, system))) continue;
    const std::wstring prefix = ComparableFolder(system);
    if (!prefix.empty() && program.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

std::string UserSettingsFolder() { return KnownFolder(FOLDERID_RoamingAppData, u"APPDATA"); }

std::string UserStateFolder() { return KnownFolder(FOLDERID_LocalAppData, u"LOCALAPPDATA"); }

// Windows decides through the folder's access list, which an administrator's token is held
// to as well: a file that the system lets us create, and deletes again on closing, answers.
bool FolderGrantsWrite(const std::string& folder) {
  const std::wstring probe = WideFromUtf8(folder) + L"\\kobalist-write-probe.tmp";
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace kobalist
