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

// The known folder with "\Kobalist" after it.
std::string KnownFolder(REFKNOWNFOLDERID id, const char16_t* name) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  if (FAILED(result)) {
    CoTaskMemFree(path);
    throw OperationFailure(FailureKind::kSystemRefused, places_texts::UserFolderUnknown(name),
                           HresultText(result));
  }
  std::u16string folder = FromWide(path);
  CoTaskMemFree(path);
  return ToUtf8(folder + u"\\Kobalist");
}

}  // namespace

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
