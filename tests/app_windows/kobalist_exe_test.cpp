/*
 * Runs the built program as a separate process and checks it from outside: through window
 * messages, its exit code and the settings file it leaves. The fixture gives each test a temporary
 * folder with a copy of the program and a filled settings file. Start launches that copy and polls
 * until a visible window of the wanted class belongs to it. The tests then find controls by the
 * text they show, act on them with messages, and wait for the process to end before reading its
 * results. The process handles are shared through process_, which TearDown uses to end a program
 * that a failed test left running.
 */
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/program_version.h"
#include "base/text_encoding.h"
#include "settings/settings_file.h"
#include "tests/support/temp_dir.h"
#include "win32/win32_text.h"

namespace kobalist::testing {
namespace {

namespace fs = std::filesystem;

// A twip is 1/1440 inch, and MulDiv rounds to the nearest pixel: at 96 DPI, 1500 twips give 100
// pixels and 1200 give 80.
int Pixels(int twips) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return MulDiv(twips, dpi, 1440);
}

// A control's text, asked of the program's window through the system.
std::u16string Text(HWND window) {
  wchar_t text[512] = {};
  // WM_GETTEXT is sent because GetWindowText does not read a control's text in another process. A
  // hung window leaves the zeroed buffer, so the result is then empty; text beyond 511 characters
  // is cut.
  SendMessageTimeoutW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 5000, nullptr);
  return FromWide(text);
}

// Carries the wanted process and class into the enumeration and the match out of it; found stays
// null until a window fits.
struct Search {
  DWORD process;
  const wchar_t* windowClass;
  HWND found = nullptr;
};

// The process id keeps another running copy from being taken for this one, and a window counts
// only once it is visible. Returning FALSE stops the enumeration at the first match.
BOOL CALLBACK FindWindowOfClass(HWND window, LPARAM search) {
  auto* s = reinterpret_cast<Search*>(search);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t windowClass[64] = {};
  GetClassNameW(window, windowClass, 64);
  if (process == s->process && IsWindowVisible(window) &&
      std::wstring_view(windowClass) == s->windowClass) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK AddChild(HWND child, LPARAM children) {
  reinterpret_cast<std::vector<HWND>*>(children)->push_back(child);
  return TRUE;
}

// The program's control showing text; null when none does.
HWND ControlShowing(HWND window, const std::u16string& text) {
  // The comparison is with the whole text and the first match wins, so a text looked up here
  // should be shown by one control only.
  std::vector<HWND> children;
  EnumChildWindows(window, AddChild, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    if (Text(child) == text) return child;
  }
  return nullptr;
}

// kobalist.exe copied into a folder of its own, as a seller runs it from a zip, with the
// settings beside it.
class KobalistExeTest : public ::testing::Test {
 protected:
  // The number settings differ from one another (7, 30, 1, 50, 12), so that each can be recognised
  // by its text alone.
  void SetUp() override {
    fs::copy_file(KOBALIST_EXE, program_);
    const std::u16string ini = Ini();
    for (const auto& [key, value] :
         std::vector<std::pair<std::u16string, std::u16string>>{{u"Kaisi", u"7"},
                                                                {u"Saishu", u"30"},
                                                                {u"exeFILE", u"C:\\在庫\\一覧.xls"},
                                                                {u"kugurisagaku", u"1"},
                                                                {u"kugurichi", u"50"},
                                                                {u"Check1", u"1"},
                                                                {u"Combo1", u"SKU"},
                                                                {u"Label1", u"12"}}) {
      ASSERT_TRUE(SetINIValue(value, key, u"Data", ini));
    }
    ASSERT_TRUE(SetINIValue(u"1500", u"LEFT", u"LOCATION", ini));
    ASSERT_TRUE(SetINIValue(u"1200", u"TOP", u"LOCATION", ini));
  }

  void TearDown() override {
    if (process_.hProcess == nullptr) return;
    // A wait of zero only asks whether the program still runs. It is ended and waited for because
    // Windows does not let the file of a running program be deleted.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 1);
      WaitForSingleObject(process_.hProcess, 10000);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }

  std::u16string Ini() const { return (dir_.Path() / "kobalist.ini").u16string(); }

  // Starts the program from another working folder, and waits for its window: the main
  // window, or the message box (class "#32770") that the arguments ask for.
  HWND Start(const std::wstring& arguments = L"", const wchar_t* windowClass = L"Kobalist.Form1") {
    const fs::path elsewhere = dir_.Path() / "elsewhere";
    // An existing folder is no error here, so one test can call Start several times.
    fs::create_directory(elsewhere);
    // The quoted path becomes the program's first argument; arguments must bring its own leading
    // blank. CreateProcessW may write into the command line, hence the modifiable string.
    std::wstring commandLine = L"\"" + program_.wstring() + L"\"" + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(program_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        elsewhere.c_str(), &startup, &process_)) {
      ADD_FAILURE() << "kobalist.exe did not start: " << GetLastError();
      return nullptr;
    }
    Search search{process_.dwProcessId, windowClass};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The wait on the process is also the pause between looks, 100 ms each. A program that ends
    // early stops the loop at once, and the result is then null, as it is after 60 seconds without
    // a window.
    while (search.found == nullptr && std::chrono::steady_clock::now() < until &&
           WaitForSingleObject(process_.hProcess, 100) == WAIT_TIMEOUT) {
      EnumWindows(FindWindowOfClass, reinterpret_cast<LPARAM>(&search));
    }
    return search.found;
  }

  // Must stay before program_, whose initializer uses it.
  TempDir dir_;
  fs::path program_ = dir_.Path() / "kobalist.exe";
  PROCESS_INFORMATION process_{};
};

TEST_F(KobalistExeTest, ShowsItsWindowWithTheSettingsBesideItAndSavesThemBackAtClose) {
  HWND window = Start();
  ASSERT_NE(window, nullptr) << "no window of kobalist.exe";
  EXPECT_EQ(Text(window), u"Kobalist");
  RECT frame;
  GetWindowRect(window, &frame);
  EXPECT_EQ(frame.left, Pixels(1500));
  EXPECT_EQ(frame.top, Pixels(1200));
  for (const char16_t* text : {u"7", u"30", u"C:\\在庫\\一覧.xls", u"1", u"50", u"SKU", u"12"}) {
    EXPECT_NE(ControlShowing(window, text), nullptr) << "no control shows " << ToUtf8(text);
  }
  EXPECT_EQ(SendMessageW(ControlShowing(window, u"在庫０商品を出品取消"), BM_GETCHECK, 0, 0),
            BST_CHECKED);
  // The program's own loop leaves the focus where the window gave it: on Commandopen. The
  // window manager activates the window in its own time, and the focus comes with that.
  GUITHREADINFO thread{};
  // GetGUIThreadInfo fails unless the size is set beforehand.
  thread.cbSize = sizeof thread;
  const auto activatedBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    ASSERT_TRUE(GetGUIThreadInfo(process_.dwThreadId, &thread));
  } while (thread.hwndFocus == nullptr && std::chrono::steady_clock::now() < activatedBy &&
           WaitForSingleObject(process_.hProcess, 50) == WAIT_TIMEOUT);
  EXPECT_EQ(thread.hwndFocus, ControlShowing(window, u"ファイルを指定"));
  // The program carries the window's icon (which the window test reads from the class).
  EXPECT_GE(ExtractIconExW(program_.c_str(), -1, nullptr, nullptr, 0), 1u);

  // The handle is fetched before the text changes, since the lookup goes by the text shown.
  HWND kaisi = ControlShowing(window, u"7");
  ASSERT_NE(kaisi, nullptr);
  SendMessageW(kaisi, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"8"));
  SetWindowPos(window, nullptr, Pixels(3000), Pixels(1500), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Posted rather than sent, so the test does not block inside the program's closing and the wait
  // below can time out.
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(process_.hProcess, 30000), WAIT_OBJECT_0)
      << "kobalist.exe did not end after WM_CLOSE";
  // Starts at a value other than the expected 0, so a failed query cannot pass for success.
  DWORD status = 1;
  GetExitCodeProcess(process_.hProcess, &status);
  EXPECT_EQ(status, 0u);

  EXPECT_EQ(GetINIValue(u"Kaisi", u"Data", Ini()), u"8");
  EXPECT_EQ(GetINIValue(u"exeFILE", u"Data", Ini()), u"C:\\在庫\\一覧.xls");
  EXPECT_EQ(GetINIValue(u"Label1", u"Data", Ini()), u"12");
  // Compared as numbers, so the way the file writes them does not matter. The positions survive
  // the trip through whole pixels: at 96 DPI, 3000 twips are 200 pixels of 15 twips each.
  EXPECT_EQ(std::stod(ToUtf8(GetINIValue(u"LEFT", u"LOCATION", Ini()))), 3000);
  EXPECT_EQ(std::stod(ToUtf8(GetINIValue(u"TOP", u"LOCATION", Ini()))), 1500);
  // Nothing went to the working folder.
  EXPECT_FALSE(fs::exists(dir_.Path() / "elsewhere" / "kobalist.ini"));
}

// A program without a console answers its options in a message box and ends when it is
// closed, without opening its window: 0 for /? and --version, 2 for an unknown option.
TEST_F(KobalistExeTest, OptionsAreAnsweredInAMessageBoxWithoutTheWindow) {
  const struct {
    const wchar_t* arguments;
    std::string shown;
    DWORD status;
  } cases[] = {
      {L" --version", "Kobalist " + ToUtf8(kProgramVersion), 0},
      {L" /?", "Usage: kobalist", 0},
      {L" --colour", "Usage: kobalist", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(FromWide(c.arguments)));
    HWND box = Start(c.arguments, L"#32770");
    ASSERT_NE(box, nullptr) << "no message box";
    std::vector<HWND> children;
    EnumChildWindows(box, AddChild, reinterpret_cast<LPARAM>(&children));
    std::string shown;
    // The box's text and its button are both child windows, so all texts are joined and searched,
    // whatever their order.
    for (HWND child : children) shown += ToUtf8(Text(child)) + "\n";
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    // The message that pressing OK would send to the box.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(WaitForSingleObject(process_.hProcess, 30000), WAIT_OBJECT_0);
    DWORD status = 99;
    GetExitCodeProcess(process_.hProcess, &status);
    EXPECT_EQ(status, c.status);
    // Start overwrites process_ in the next round, so the handles are closed here. Clearing it
    // keeps TearDown from closing them a second time.
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    process_ = {};
  }
}

}  // namespace
}  // namespace kobalist::testing
