/*
 * Chooses the default profile folder and prepares a given one for use. Preparing creates the
 * missing parents, then the folder, checks that it really is a directory and last replaces its
 * access list with one that admits the current user alone. The parents' access lists are left as
 * they are. A failing step throws with the path concerned and the system's reason.
 */
#include <aclapi.h>
#include <shlobj.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/chromium_texts.h"
#include "automation/chromium/profile_folder.h"
#include "automation/chromium/windows/private_folder_acl_windows.h"
#include "automation/chromium/windows/process_user_windows.h"
#include "base/text_encoding.h"
#include "win32/win32_text.h"

namespace kobalist {
namespace {

[[noreturn]] void FailPreparing(const std::wstring& path, DWORD error) {
  throw ChromiumFailure(FailureKind::kSystemRefused,
                        chromium_texts::ProfileFolderUnavailable(ToUtf8(FromWide(path))),
                        ToUtf8(SystemErrorText(error)));
}

// The user this process runs as.
std::vector<BYTE> CurrentUser(const std::wstring& path) {
  std::optional<std::vector<BYTE>> user = ProcessUser(GetCurrentProcess());
  if (!user) FailPreparing(path, GetLastError());
  return std::move(*user);
}

}  // namespace

std::unique_ptr<ACL, decltype(&LocalFree)> PrivateFolderAcl(const std::wstring& path) {
  std::vector<BYTE> user = CurrentUser(path);
  // A single entry, inherited by files and subfolders. As no existing list is passed to
  // SetEntriesInAclW, the new list holds this entry and nothing else.
  EXPLICIT_ACCESSW access{};
  access.grfAccessPermissions = GENERIC_ALL;
  access.grfAccessMode = SET_ACCESS;
  access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_USER;
  // With TRUSTEE_IS_SID this field carries a SID pointer, not a name. It points into user, which
  // must live until the list is built.
  access.Trustee.ptstrName = static_cast<LPWSTR>(UserSid(user));
  PACL acl = nullptr;
  DWORD error = SetEntriesInAclW(1, &access, nullptr, &acl);
  if (error != ERROR_SUCCESS) FailPreparing(path, error);
  return {acl, &LocalFree};
}

namespace {

// Only the user may enter the folder and what it holds; nothing inherited from above.
void MakePrivate(const std::wstring& path) {
  auto acl = PrivateFolderAcl(path);
  DWORD error =
      SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, acl.get(), nullptr);
  if (error != ERROR_SUCCESS) FailPreparing(path, error);
}

}  // namespace

std::string DefaultProfileFolder() {
  wchar_t* localAppData = nullptr;
  std::wstring base;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &localAppData))) {
    base = localAppData;
  }
  // Called after a failure too; freeing null does nothing.
  CoTaskMemFree(localAppData);
  return ToUtf8(FromWide(base + L"\\Kobalist\\browser"));
}

void PrepareProfileFolder(const std::string& path) {
  const std::wstring folder = WideFromUtf8(path);
  // The search starts at index 3 to step over a drive root such as "C:\". For "C:\Users\me\p" the
  // loop makes "C:\Users" and "C:\Users\me", and the folder itself follows after the loop.
  for (size_t separator = folder.find_first_of(L"\\/", 3); separator != std::wstring::npos;
       separator = folder.find_first_of(L"\\/", separator + 1)) {
    const std::wstring parent = folder.substr(0, separator);
    // An existing parent is the usual case and no failure.
    if (!CreateDirectoryW(parent.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      FailPreparing(parent, GetLastError());
    }
  }
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    FailPreparing(folder, GetLastError());
  }
  // ERROR_ALREADY_EXISTS is also reported when a plain file has this name, so the kind is checked
  // before the access list is changed.
  DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    FailPreparing(folder, ERROR_DIRECTORY);
  }
  // Applies to a folder that already existed as well, so its earlier access list is replaced on
  // each call.
  MakePrivate(folder);
}

}  // namespace kobalist
