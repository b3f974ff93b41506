#include "automation/chromium/windows/browser_locator_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "automation/chromium/browser_program.h"
#include "automation/chromium/profile_folder.h"
#include "automation/chromium/windows/private_folder_acl_windows.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "win32/win32_text.h"

namespace kobalist {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

constexpr wchar_t kEdgeAppPath[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\msedge.exe";

// A fresh folder that stands in for %LOCALAPPDATA% and %ProgramFiles%, and the user's App
// Paths key of Edge, both gone when the test ends.
class BrowserInstallsTest : public ::testing::Test {
 protected:
  BrowserInstallsTest() {
    root_ = std::filesystem::temp_directory_path() /
            ("kobalist-browsers-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(root_);
    // All three variables name the same root, so one relative path stands for an install under any
    // of them.
    for (const wchar_t* name : {L"LOCALAPPDATA", L"ProgramFiles", L"ProgramFiles(x86)"}) {
      SetEnvironmentVariableW(name, root_.wstring().c_str());
    }
  }
  ~BrowserInstallsTest() override {
    // Runs after tests that registered nothing too; the error for a missing key is ignored.
    RegDeleteTreeW(HKEY_CURRENT_USER, kEdgeAppPath);
    std::filesystem::remove_all(root_);
  }

  std::wstring Install(const std::filesystem::path& relative) {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "MZ";
    // Paths are compared as text, so the forward slashes the tests write, as in tools/browser.exe,
    // must become backslashes.
    return std::filesystem::path(path).make_preferred().wstring();
  }
  static void RegisterEdgeAppPath(const std::wstring& path) {
    const std::wstring quoted = L"\"" + path + L"\"";
    // The size is in bytes and counts the closing null: a path of 10 characters is 12 with its
    // quotes, and 13 times 2 makes 26 bytes. The quotes are part of the stored value, so the
    // lookup has to strip them to match the plain path.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kEdgeAppPath, nullptr, REG_SZ, quoted.c_str(),
                              static_cast<DWORD>((quoted.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  // Gives the failure's message for a choice that must not be found. If the lookup succeeds
  // instead, the text returned lacks the words the callers look for, so their check fails.
  static std::string FailureOf(const std::u16string& choice) {
    try {
      FindWindowsBrowser(choice);
    } catch (const OperationFailure& failure) {
      EXPECT_EQ(failure.kind(), FailureKind::kApplicationUnavailable);
      return failure.what();
    }
    return "";
  }

  std::filesystem::path root_;
};

// Each step adds an install without removing the earlier ones, so every new result shows
// precedence: Chrome alone, then Edge ahead of Chrome, then the registered Edge ahead of the one
// in the install folder.
TEST_F(BrowserInstallsTest, EdgeComesFirstThenChromeFromTheirAppPathsOrInstallFolders) {
  EXPECT_THAT(FailureOf(u""), HasSubstr("Microsoft Edge も Google Chrome も"));

  const std::wstring chrome = Install("Google/Chrome/Application/chrome.exe");
  EXPECT_EQ(FindWindowsBrowser(u""), chrome);

  const std::wstring folderEdge = Install("Microsoft/Edge/Application/msedge.exe");
  EXPECT_EQ(FindWindowsBrowser(u""), folderEdge);
  EXPECT_EQ(FindWindowsBrowser(u"chrome"), chrome);

  const std::wstring registeredEdge = Install("elsewhere/msedge.exe");
  RegisterEdgeAppPath(registeredEdge);
  EXPECT_EQ(FindWindowsBrowser(u"edge"), registeredEdge);
}

TEST_F(BrowserInstallsTest, AChosenBrowserOrProgramIsTakenOrFailsNamingIt) {
  Install("Microsoft/Edge/Application/msedge.exe");
  // Edge is installed, yet a request for Chrome fails: a named browser is never swapped for the
  // other.
  EXPECT_THAT(FailureOf(u"chrome"), HasSubstr("chrome"));

  const std::wstring own = Install("tools/browser.exe");
  EXPECT_EQ(FindWindowsBrowser(FromWide(own)), own);
  EXPECT_THAT(FailureOf(u"C:\\no\\such\\browser.exe"), HasSubstr("C:\\no\\such\\browser.exe"));
}

TEST_F(BrowserInstallsTest, KobalistBrowserChoosesTheBrowserWhenTheCallerNamesNone) {
  const std::wstring edge = Install("Microsoft/Edge/Application/msedge.exe");
  const std::wstring chrome = Install("Google/Chrome/Application/chrome.exe");
  const std::wstring own = Install("tools/browser.exe");
  struct Case {
    const wchar_t* setting;  // nullptr: not set
    std::string chosen;
    std::wstring found;
  };
  // Both browsers and the extra program are installed for every case, so the result depends on the
  // setting and the caller's choice alone. Unset and empty both fall back to Edge, the setting may
  // be a name or a full path, and in the last case the caller's "edge" wins over the setting
  // "chrome".
  const Case cases[] = {
      {nullptr, "", edge},    {L"", "", edge},           {L"chrome", "", chrome},
      {own.c_str(), "", own}, {L"chrome", "edge", edge},
  };
  for (const Case& test : cases) {
    SetEnvironmentVariableW(L"KOBALIST_BROWSER", test.setting);
    EXPECT_EQ(FindBrowserProgram(test.chosen), ToUtf8(FromWide(test.found)))
        << (test.setting ? ToUtf8(FromWide(test.setting)) : "unset") << " / " << test.chosen;
  }
  SetEnvironmentVariableW(L"KOBALIST_BROWSER", L"firefox");
  EXPECT_THAT([] { FindBrowserProgram(""); },
              ::testing::ThrowsMessage<OperationFailure>(HasSubstr("firefox")));
  // The variable would outlast this test in the same process and steer later lookups.
  SetEnvironmentVariableW(L"KOBALIST_BROWSER", nullptr);
}

// Wine keeps no access lists of files, so the list is checked as made.
TEST(WindowsProfileFolderTest, OnlyTheUserMayEnterItAndWhatItHolds) {
  auto acl = PrivateFolderAcl(L"C:\\profile");
  ASSERT_EQ(acl->AceCount, 1);
  ACCESS_ALLOWED_ACE* ace = nullptr;
  ASSERT_TRUE(GetAce(acl.get(), 0, reinterpret_cast<void**>(&ace)));
  EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
  // The mask drops other flags. Both of these are needed for files and subfolders created inside
  // to inherit the entry.
  EXPECT_EQ(ace->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
            OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  // Receives the TOKEN_USER and, behind it, the SID its pointer refers to, so the buffer must live
  // until the comparison below; the token itself may be closed earlier.
  BYTE user[256];
  DWORD size = sizeof user;
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, user, size, &size));
  CloseHandle(token);
  // SidStart is only the first part of the SID stored inside the entry, so its address serves as
  // the SID pointer.
  EXPECT_TRUE(EqualSid(&ace->SidStart, reinterpret_cast<TOKEN_USER*>(user)->User.Sid));
}

TEST(WindowsProfileFolderTest, LivesUnderLocalAppDataAndIsMadeWithItsParents) {
  EXPECT_THAT(DefaultProfileFolder(), EndsWith("\\Kobalist\\browser"));

  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("kobalist-profile-" + std::to_string(std::random_device()()));
  const std::filesystem::path folder = root / "Kobalist" / "browser";
  PrepareProfileFolder(ToUtf8(FromWide(folder.wstring())));
  PrepareProfileFolder(ToUtf8(FromWide(folder.wstring())));  // an existing folder is fine

  ASSERT_TRUE(std::filesystem::is_directory(folder));
  std::filesystem::remove_all(root);

  // A plain file where the folder should be must be reported as a failure, unlike the existing
  // folder above.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "kobalist-a-file";
  std::ofstream(file) << "x";
  EXPECT_THROW(PrepareProfileFolder(ToUtf8(FromWide(file.wstring()))), OperationFailure);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace kobalist
