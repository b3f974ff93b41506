/*
 * Opens real Win32Form windows on the test's own thread, drives them with window messages and
 * reads captions, frames, colours, tooltips and resources back through the Win32 API. The fixture
 * gives the window doubles for the file chooser, platform, prompt and marketplace, and a settings
 * file in a temporary directory, so windows opened one after another in a test share saved
 * settings. SendMessageW returns when the window has handled the message, so the checks can follow
 * at once; activation and focus come through the queue and need ProcessPendingEvents first. The
 * modal message boxes block their caller and are therefore answered from a second thread.
 */
#include "window_win32/win32_form.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "form/form_design.h"
#include "settings/settings_file.h"
#include "tests/support/form_doubles.h"
#include "tests/support/temp_dir.h"
#include "win32/win32_text.h"
#include "window_win32/win32_user_prompt.h"

namespace kobalist::testing {
namespace {

// Takes at most 1023 characters, as the buffer's last place holds the terminator. The buffer
// starts zeroed, so a control without text gives the empty string.
std::u16string Text(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return FromWide(text);
}

// The window's outer frame in screen pixels, comparable as a whole.
std::tuple<LONG, LONG, LONG, LONG> Frame(HWND window) {
  RECT frame;
  GetWindowRect(window, &frame);
  return {frame.left, frame.top, frame.right, frame.bottom};
}

// A twip is 1/1440 inch, so at 96 dpi 15 twips make one pixel: 1575 gives 105 and 255 gives 17.
// MulDiv rounds to the nearest pixel, which matters at other resolutions. Expected places and
// sizes go through this conversion so that the tests do not depend on the screen's dpi.
int Pixels(int twips) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return MulDiv(twips, dpi, 1440);
}

// An Open dialog that answers with `choice` and records the filters it was offered.
class ScriptedOpenChooser : public OpenFileChooser {
 public:
  std::u16string choice;
  std::vector<std::vector<std::u16string>> offered;
  // Returns at once without a dialog, whatever the owner window is. The length of offered
  // therefore also tells how many times the command reached the chooser.
  std::u16string ChooseOpenFile(HWND, const std::vector<std::u16string>& filters) override {
    offered.push_back(filters);
    return choice;
  }
};

class Win32FormTest : public ::testing::Test, protected FormDoubles {
 protected:
  // The path stays the same throughout a test, which is what lets a second window find the
  // settings the first one saved.
  std::u16string Ini() const { return (dir_.Path() / "kobalist.ini").u16string(); }

  // The window over the settings file at settingsPath; by default the test's own.
  std::unique_ptr<Win32Form> OpenWindow(const std::optional<std::u16string>& settingsPath = {}) {
    // Only an absent path falls back to Ini(); an empty path that is given explicitly is passed on
    // as it is.
    auto form =
        std::make_unique<Win32Form>(runPlatform_, recorder_, windowPlatform_, prompt_, chooser_,
                                    settingsPath.value_or(Ini()), ScriptedMarketplace::kBase);
    // Showing a window also queues messages. They are handled here, so that the caller gets a
    // window that has already worked through them.
    ShowWindow(form->Handle(), SW_SHOW);
    form->ProcessPendingEvents();
    return form;
  }
  // The window manager activates a shown window when it gets to it, later in a busy session
  // (other test programs starting side by side); the focus lands as it does.
  static bool AwaitActivation(Win32Form& form) {
    // The wait polls in steps of 10 ms and handles messages in between, since the activation can
    // arrive only while this thread attends to its queue. The deadline keeps a session that does
    // not activate the window from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (GetActiveWindow() != form.Handle() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      form.ProcessPendingEvents();
    }
    // The loop also ends by running out of time, so the state is asked once more to tell the two
    // endings apart.
    return GetActiveWindow() == form.Handle();
  }

  // googletest makes a new fixture object for each test, so the directory and its settings file
  // are shared by the windows of one test but not between tests.
  TempDir dir_;
  ScriptedOpenChooser chooser_;
};

TEST_F(Win32FormTest, EveryControlHasItsCaptionPlaceAndSizeInTwipsAndTheSystemFont) {
  struct Expected {
    const char16_t* name;
    const char16_t* caption;
    int left, top, width, height;
  };
  // Places are relative to the window's client area and, like the sizes, in twips. At 96 dpi
  // Commandopen is expected at pixel 16, 24 with a size of 105 by 41.
  const Expected controls[] = {
      {u"Commandopen", u"ファイルを指定", 240, 360, 1575, 615},
      {u"Cmd_henshu", u"一括編集開始", 2040, 360, 1575, 615},
      {u"CommandStop", u"停止", 3840, 360, 1095, 615},
      {u"Label8", u"Excelﾌｧｲﾙ:", 240, 1200, 975, 255},
      {u"TextFile", u"ERROR", 1200, 1200, 4215, 270},
      {u"Label7", u"対象コード：", 240, 1920, 1095, 255},
      {u"Label_kugurisagaku", u"クグリ値差額：", 3120, 1920, 1215, 255},
      {u"Text_kugurisagaku", u"ERROR", 4320, 1920, 1095, 270},
      {u"Check1", u"在庫０商品を出品取消", 240, 2400, 2175, 255},
      {u"Label_kugurichi", u"クグリ値：", 3480, 2400, 855, 255},
      {u"Text_kugurichi", u"ERROR", 4320, 2400, 1095, 270},
      {u"Check2", u"在庫数を変更しない", 240, 2640, 2175, 375},
      {u"Label2", u"開始行：", 3480, 3480, 975, 375},
      {u"TextKaisi", u"ERROR", 4200, 3480, 1215, 285},
      {u"Label3", u"最終行：", 3480, 3960, 975, 375},
      {u"TextSaishu", u"ERROR", 4200, 3960, 1215, 315},
      {u"Label6", u"corvane-lab", 4560, 5040, 1095, 255},
  };
  auto form = OpenWindow();
  NONCLIENTMETRICSW metrics{};
  // The call reads the structure's size from this field and fails when it is not set.
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));

  EXPECT_EQ(Text(form->Handle()), u"Kobalist");
  RECT client;
  GetClientRect(form->Handle(), &client);
  // A client rectangle starts at 0, 0, so its right and bottom are the width and height: 386 by
  // 365 pixels at 96 dpi.
  EXPECT_EQ(client.right, Pixels(5790));
  EXPECT_EQ(client.bottom, Pixels(5475));
  for (const Expected& c : controls) {
    HWND control = form->Control(c.name);
    ASSERT_NE(control, nullptr) << ToUtf8(c.name);
    // A fresh settings file gives "ERROR" to every text it holds.
    EXPECT_EQ(Text(control), c.caption) << ToUtf8(c.name);
    RECT box;
    GetWindowRect(control, &box);
    // GetWindowRect answers in screen pixels. Treating the rectangle as two points moves both
    // corners into the form's client coordinates, which makes the result independent of where the
    // window stands.
    MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ(box.left, Pixels(c.left)) << ToUtf8(c.name);
    EXPECT_EQ(box.top, Pixels(c.top)) << ToUtf8(c.name);
    EXPECT_EQ(box.right - box.left, Pixels(c.width)) << ToUtf8(c.name);
    if (std::u16string_view(c.name) != u"Combo1") {
      EXPECT_EQ(box.bottom - box.top, Pixels(c.height)) << ToUtf8(c.name);
    }
    LOGFONTW font{};
    // WM_GETFONT gives just a handle; GetObjectW reads the font's description from it. The
    // comparison below covers the face name, not the size.
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
               &font);
    EXPECT_STREQ(font.lfFaceName, metrics.lfMessageFont.lfFaceName) << ToUtf8(c.name);
  }
}

// What the window's tooltip control says of each control, by the control.
std::map<HWND, std::u16string> Tooltips(HWND form) {
  // Carries the owner to look for into the enumeration and the window found back out. The callback
  // must be a plain function pointer, so its lambda can capture nothing and gets this through the
  // LPARAM.
  struct Search {
    HWND form;
    HWND tooltips = nullptr;
  } search{form};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(found);
        wchar_t windowClass[64] = {};
        GetClassNameW(window, windowClass, 64);
        // A thread can own several tooltip windows, so the class alone is not enough: the owner
        // must be this form. TRUE goes on to the next window, FALSE stops the search at the match.
        if (std::wstring_view(windowClass) != TOOLTIPS_CLASSW ||
            GetWindow(window, GW_OWNER) != search.form) {
          return TRUE;
        }
        search.tooltips = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  std::map<HWND, std::u16string> tips;
  if (search.tooltips == nullptr) return tips;
  const auto count = SendMessageW(search.tooltips, TTM_GETTOOLCOUNT, 0, 0);
  for (WPARAM i = 0; i < static_cast<WPARAM>(count); ++i) {
    wchar_t text[256] = {};
    TOOLINFOW tool{};
    // The V2 size leaves out the structure's last field, which the older common controls library
    // does not know; that library refuses the full size.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.lpszText = text;
    SendMessageW(search.tooltips, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool));
    // The tools are identified by the handle of the control they belong to, so the id serves
    // directly as the map's key.
    tips[reinterpret_cast<HWND>(tool.uId)] = FromWide(text);
  }
  return tips;
}

// The window read back against the one design table both windows are built from: its child
// windows in their stacking order, each control's place, caption and tooltip, and the tab
// order.
TEST_F(Win32FormTest, TheWindowShowsTheDesignTableControlByControl) {
  auto form = OpenWindow();
  const std::map<HWND, std::u16string> tips = Tooltips(form->Handle());
  // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so walking both lists
  // together checks that the table's order is the stacking order from top to bottom.
  HWND control = GetWindow(form->Handle(), GW_CHILD);
  // Stays null until the first control that takes focus, which has no predecessor to tab from.
  HWND previousFocusTaker = nullptr;
  for (const form_design::ControlDesign& design : form_design::kControls) {
    SCOPED_TRACE(ToUtf8(design.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control, form->Control(design.name));
    RECT box;
    GetWindowRect(control, &box);
    MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ(box.left, Pixels(design.box.left));
    EXPECT_EQ(box.top, Pixels(design.box.top));
    EXPECT_EQ(box.right - box.left, Pixels(design.box.width));
    // A combo box is as high as its font makes it.
    if (design.kind != form_design::ControlKind::kCombo) {
      EXPECT_EQ(box.bottom - box.top, Pixels(design.box.height));
    }
    // A control without a tool counts as having an empty tip, which is also what a null tooltip in
    // the design is turned into. An unexpected tip and a missing one therefore both fail the
    // comparison.
    const auto tip = tips.find(control);
    EXPECT_EQ(tip == tips.end() ? u"" : tip->second,
              design.tooltip ? design.tooltip : std::u16string());
    // A field's first text is replaced by the settings, a caption is not.
    wchar_t windowClass[64] = {};
    // Buttons and labels keep their design caption, so only these classes are compared. Label1 is
    // left out although it is a label, because the window writes its status there.
    GetClassNameW(control, windowClass, 64);
    if ((std::wstring_view(windowClass) == L"Button" ||
         std::wstring_view(windowClass) == L"Static") &&
        design.id != form_design::kLabel1) {
      EXPECT_EQ(Text(control), design.caption);
    }
    if (form_design::TakesFocus(design)) {
      if (previousFocusTaker != nullptr) {
        // Each link of the tab order is checked from the previous focus taker to this one, so
        // controls between them that take no focus must be skipped by the dialog manager too.
        EXPECT_EQ(GetNextDlgTabItem(form->Handle(), previousFocusTaker, FALSE), control);
      }
      previousFocusTaker = control;
    } else {
      EXPECT_EQ(GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP, 0);
    }
    // Steps to the next window down in time with the table. If the window has too few children,
    // the assertion at the top of the loop stops the test before a null handle is used.
    control = GetWindow(control, GW_HWNDNEXT);
  }
  EXPECT_EQ(control, nullptr) << "a child window that the design does not have";
}

TEST_F(Win32FormTest, TheTabOrderAndInitialFocusAreTheDesigns) {
  auto form = OpenWindow();
  ASSERT_TRUE(AwaitActivation(*form)) << "the window was never activated";
  // The first control is repeated at the end, so that the last pair, Check2 to Commandopen, checks
  // that the order wraps round. The 12 names make 11 pairs, which is why the loop stops at i + 1.
  const char16_t* order[] = {u"Commandopen",       u"CommandStop",    u"TextFile", u"TextKaisi",
                             u"TextSaishu",        u"Combo1",         u"Check1",   u"Cmd_henshu",
                             u"Text_kugurisagaku", u"Text_kugurichi", u"Check2",   u"Commandopen"};
  EXPECT_EQ(GetFocus(), form->Control(u"Commandopen"));
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    EXPECT_EQ(GetNextDlgTabItem(form->Handle(), form->Control(order[i]), FALSE),
              form->Control(order[i + 1]))
        << "after " << ToUtf8(order[i]);
  }
}

TEST_F(Win32FormTest, TheOpenCommandByClickOrEnterOffersTheFiltersAndShowsTheChosenPath) {
  auto form = OpenWindow();
  chooser_.choice = u"C:\\seller\\在庫 一覧.CSV";
  // The click is sent, not posted: the chooser has answered and the path is on show by the time
  // the call returns.
  SendMessageW(form->Control(u"Commandopen"), BM_CLICK, 0, 0);
  ASSERT_EQ(chooser_.offered.size(), 1u);
  EXPECT_EQ(chooser_.offered[0],
            (std::vector<std::u16string>{u"Excelファイル (*.xls)", u"CSVファイル (*.CSV)"}));
  EXPECT_EQ(Text(form->Control(u"TextFile")), chooser_.choice);
  EXPECT_EQ(windowPlatform_.boundWorkbooks, std::vector<std::u16string>{chooser_.choice});

  SetFocus(form->Control(u"Commandopen"));
  // The key press is built by hand and given straight to Dispatch, so the test does not depend on
  // the session's keyboard input or on what else is in the queue.
  MSG enter{form->Control(u"Commandopen"), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  form->Dispatch(enter);
  EXPECT_EQ(chooser_.offered.size(), 2u);
  // A filter list ends with two nulls. The literal writes one and the compiler adds the other;
  // std::size counts both, so the comparison covers the whole ending and not just the text up to
  // the first null.
  constexpr wchar_t kFilterList[] = L"Excelファイル (*.xls)\0*.xls\0CSVファイル (*.CSV)\0*.CSV\0";
  EXPECT_EQ(Win32OpenFileChooser::FilterList(chooser_.offered[0]),
            std::wstring(kFilterList, std::size(kFilterList)));
}

TEST_F(Win32FormTest, ADropOnThePathFieldShowsTheFirstFileAndADropOfNoFileNothing) {
  auto form = OpenWindow();
  const auto dropOnTheField = [&](const std::wstring& files) {
    // Builds the memory block Explorer would send: a DROPFILES header followed by the file names,
    // each ended by a null, with one more null after the last. GHND zeroes the block, so the
    // header fields not set below are 0.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + files.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // The offset of the names in bytes from the start of the block; fWide says that they are
    // UTF-16. The copy to drop + 1 puts them at just that offset.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(drop + 1, files.data(), files.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    // The block now belongs to the receiver of WM_DROPFILES, which by the message's contract frees
    // it with DragFinish. The helper must not free it as well.
    SendMessageW(form->Control(u"TextFile"), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  };
  // The length has to be given, because a string made from the bare literal would stop at the
  // first null. Each name has 8 characters: 8 + 1 + 8 + 1 and the closing null make 19.
  dropOnTheField(std::wstring(L"C:\\一.xls\0C:\\二.xls\0\0", 19));
  EXPECT_EQ(Text(form->Control(u"TextFile")), u"C:\\一.xls");
  // An address dragged from a browser comes as an entry without a file name.
  dropOnTheField(std::wstring(L"\0\0", 2));
  EXPECT_EQ(Text(form->Control(u"TextFile")), u"C:\\一.xls");
}

TEST_F(Win32FormTest, TheSettingsSavedAtCloseComeBackAtTheNextStart) {
  {
    // This window has to be closed before the next one opens, since the settings are written at
    // close and read at start.
    auto form = OpenWindow();
    SetWindowTextW(form->Control(u"TextKaisi"), L"7");
    SetWindowTextW(form->Control(u"TextFile"), L"C:\\在庫.xls");
    SetWindowTextW(form->Control(u"Combo1"), L"SKU");
    // The third state of a check box has the value 2, which is what Check1() must give after the
    // restart.
    SendMessageW(form->Control(u"Check1"), BM_SETCHECK, BST_INDETERMINATE, 0);
    SetWindowPos(form->Handle(), nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // WM_CLOSE is the way a user closes the window and the one that saves; destroying the window
    // directly would skip the saving.
    SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(form->Handle()));
  }
  auto form = OpenWindow();
  EXPECT_EQ(Text(form->Control(u"TextKaisi")), u"7");
  EXPECT_EQ(Text(form->Control(u"TextFile")), u"C:\\在庫.xls");
  EXPECT_EQ(Text(form->Control(u"Combo1")), u"SKU");
  // The restored text is shown in the combo box without being added to its list, which keeps its
  // two entries.
  EXPECT_EQ(SendMessageW(form->Control(u"Combo1"), CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(form->Check1(), 2);
  RECT frame;
  GetWindowRect(form->Handle(), &frame);
  EXPECT_EQ(frame.left, 40);
  EXPECT_EQ(frame.top, 30);
}

TEST_F(Win32FormTest, TheUserResizesOrMaximisesTheWindowWithTheControlsInPlaceAndTheSizeKept) {
  // Gives a control's place relative to the window's client area, so a changed outer frame does
  // not show in it unless the control itself moved.
  const auto placeOf = [](HWND window, HWND control) {
    RECT box;
    GetWindowRect(control, &box);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
    return std::tuple(box.left, box.top, box.right, box.bottom);
  };
  std::tuple<LONG, LONG, LONG, LONG> resized;
  {
    auto form = OpenWindow();
    HWND window = form->Handle();
    EXPECT_NE(GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZEBOX, 0);
    RECT frame;
    GetWindowRect(window, &frame);
    // The frame's corner is there to be dragged.
    EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(frame.right - 1, frame.bottom - 1)),
              HTBOTTOMRIGHT);
    const auto before = placeOf(window, form->Control(u"Label6"));
    // Makes the window 90 pixels wider and 60 higher. SWP_NOMOVE makes the call ignore the two
    // zeros given as its position.
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + 90,
                 frame.bottom - frame.top + 60, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(placeOf(window, form->Control(u"Label6")), before);
    // Read back from the window rather than calculated, so that any limit the system puts on the
    // size is already in the expected frame.
    resized = Frame(window);
    SendMessageW(window, WM_CLOSE, 0, 0);
  }
  auto form = OpenWindow();
  EXPECT_EQ(Frame(form->Handle()), resized);
}

// Closed while minimised or maximised, the window comes back at the place and size the seller
// gave it, the frame it would have been restored to.
TEST_F(Win32FormTest, ClosedMinimisedOrMaximisedTheWindowComesBackWhereItWasRestored) {
  // Both rounds use the same settings file. The second starts from the frame saved in the first
  // and grows by another 40 by 30 pixels, so a frame left over from the first round would not pass
  // for it.
  for (const int state : {SW_MINIMIZE, SW_MAXIMIZE}) {
    SCOPED_TRACE(state == SW_MINIMIZE ? "minimised" : "maximised");
    std::tuple<LONG, LONG, LONG, LONG> normal;
    {
      auto form = OpenWindow();
      HWND window = form->Handle();
      RECT frame;
      GetWindowRect(window, &frame);
      SetWindowPos(window, nullptr, 60, 50, frame.right - frame.left + 40,
                   frame.bottom - frame.top + 30, SWP_NOZORDER);
      // Taken before the state changes: afterwards GetWindowRect would give the minimised or
      // maximised frame instead of the one to restore.
      normal = Frame(window);
      ShowWindow(window, state);
      SendMessageW(window, WM_CLOSE, 0, 0);
    }
    auto form = OpenWindow();
    EXPECT_EQ(Frame(form->Handle()), normal);
  }
}

TEST_F(Win32FormTest, ARunStartedByAClickEndsWithTheStatusAfterTheDataAndTheZeroStockRowMarked) {
  // Fills rows 2 to 4 with the ids 10000002 to 10000004 and gives the market a listing with the
  // same SKU for each. Only row 3 has a stock of 0, the others have 5.
  for (int row = 2; row <= 4; ++row) {
    const std::u16string id = FromUtf8(std::to_string(10000000 + row));
    rows_.SetRow(row, {CellValue::Number(10000000 + row), CellValue::Text(u"SKU-" + id),
                       CellValue::Number(row == 3 ? 0 : 5), CellValue::Number(500)});
    market_.listings[id].sku = u"SKU-" + id;
  }
  auto form = OpenWindow();
  SetWindowTextW(form->Control(u"TextFile"), L"C:\\book.xls");
  SetWindowTextW(form->Control(u"TextKaisi"), L"2");
  // The last row asked for lies far beyond the data, so the run has to find the end of the data by
  // itself.
  SetWindowTextW(form->Control(u"TextSaishu"), L"20");
  SetWindowTextW(form->Control(u"Text_kugurisagaku"), L"0");
  SetWindowTextW(form->Control(u"Text_kugurichi"), L"0");
  SetWindowTextW(form->Control(u"Combo1"), L"出品ID");
  SendMessageW(form->Control(u"Check1"), BM_CLICK, 0, 0);
  EXPECT_EQ(form->Check1(), 1);

  // The run takes place inside this call, so its results can be checked right after it without
  // waiting.
  SendMessageW(form->Control(u"Cmd_henshu"), BM_CLICK, 0, 0);

  // The data ends at row 4, and the status stands at 5, the first row without data, not at the 20
  // asked for.
  EXPECT_EQ(Text(form->Control(u"Label1")), u"5");
  EXPECT_EQ(rows_.markedRows, std::vector<int32_t>{3});
}

TEST_F(Win32FormTest, LabelsLieUnderTheFieldsTheyOverlapAndLeaveTheLinesShowing) {
  auto form = OpenWindow();
  // Label2 reaches 17 pixels into TextKaisi, Label7 into Combo1: a label drawn over them
  // would hide their left edge and first letter. Labels are clipped by every other control.
  const std::vector<std::u16string> labels = {u"Label8",          u"Label7", u"Label_kugurisagaku",
                                              u"Label_kugurichi", u"Label2", u"Label3",
                                              u"Label1",          u"Label6"};
  bool labelSeen = false;
  // Walks from the topmost child down. From the first label on, a control of another kind is an
  // error, so the loop proves that the labels lie below the rest without comparing pairs.
  for (HWND child = GetWindow(form->Handle(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const bool isLabel = std::ranges::any_of(
        labels, [&](const std::u16string& name) { return form->Control(name) == child; });
    wchar_t windowClass[64] = {};
    GetClassNameW(child, windowClass, 64);
    if (isLabel) {
      labelSeen = true;
      EXPECT_NE(GetWindowLongW(child, GWL_STYLE) & WS_CLIPSIBLINGS, 0) << ToUtf8(Text(child));
    } else {
      EXPECT_FALSE(labelSeen) << "a control above the labels: " << ToUtf8(FromWide(windowClass));
    }
  }
  // Line2 runs through the status label's last pixel row, and shows there.
  RECT label;
  GetWindowRect(form->Control(u"Label1"), &label);
  MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&label), 2);
  // The line's row counted from the label's own top, because a window region is measured from the
  // window's corner. The assertion after it makes sure the line really crosses the label.
  const int lineRow = Pixels(4920) - label.top;
  ASSERT_LT(lineRow, label.bottom - label.top);
  HRGN shown = CreateRectRgn(0, 0, 0, 0);
  // Copies the label's region into one that must exist already, hence the empty region made
  // before. ERROR means that the label has no region, and then it would cover the line.
  ASSERT_NE(GetWindowRgn(form->Control(u"Label1"), shown), ERROR);
  // The line's row is cut out of the label while the row above it still belongs to it, so the cut
  // starts exactly at the line.
  EXPECT_FALSE(PtInRegion(shown, 10, lineRow));
  EXPECT_TRUE(PtInRegion(shown, 10, lineRow - 1));
  DeleteObject(shown);
}

// Under a wider face than the design's (Wine's Japanese locale gives a fixed-width one),
// 「クグリ値差額：」 wrapped and lost its second line, and the fields cut off underscores: every
// caption stays on one line inside its control, measured with the control's own font, and
// every field holds its font's whole line.
TEST_F(Win32FormTest, EveryCaptionFitsItsControlAndEveryFieldItsWholeLine) {
  for (const std::wstring face : {L"", L"IPAGothic"}) {
    SCOPED_TRACE(face.empty() ? "the system's face" : "IPAGothic");
    // The face is a setting of the class, not of one window. It has to be set before the window is
    // made and is reset right after, so that a failure further down cannot carry it into other
    // tests.
    Win32Form::SetUiFontFaceForTesting(face);
    auto form = OpenWindow();
    Win32Form::SetUiFontFaceForTesting(L"");
    int checked = 0;
    for (HWND control = GetWindow(form->Handle(), GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT)) {
      wchar_t kind[32] = {};
      GetClassNameW(control, kind, 32);
      const std::wstring className = kind;
      RECT client;
      GetClientRect(control, &client);
      HDC context = GetDC(control);
      // Text is measured with the font selected in the context, so the control's own font goes in
      // first. The former one is put back before the context is released.
      HGDIOBJ before =
          SelectObject(context, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
      TEXTMETRICW metrics{};
      GetTextMetricsW(context, &metrics);
      const std::u16string caption = Text(control);
      const std::wstring text = WideText(caption);
      SIZE extent{};
      GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
      SelectObject(context, before);
      ReleaseDC(control, context);
      const LONG style = GetWindowLongW(control, GWL_STYLE);
      // Labels without a caption have nothing to measure. The class names are compared without
      // regard to case, as window class names are not case-sensitive.
      if (_wcsicmp(kind, L"Static") == 0 && !caption.empty()) {
        EXPECT_EQ(style & SS_TYPEMASK, SS_LEFTNOWORDWRAP) << ToUtf8(caption);
        EXPECT_LE(extent.cx, client.right) << ToUtf8(caption);
        ++checked;
      } else if (_wcsicmp(kind, L"Button") == 0) {
        // A check box needs room for its mark and a gap of 4 pixels beside the caption, a push
        // button 8 pixels for its borders.
        const bool check = (style & BS_TYPEMASK) == BS_3STATE;
        EXPECT_LE(extent.cx + (check ? GetSystemMetrics(SM_CXMENUCHECK) + 4 : 8), client.right)
            << ToUtf8(caption);
        ++checked;
      } else if (_wcsicmp(kind, L"Edit") == 0) {
        EXPECT_LE(metrics.tmHeight, client.bottom) << ToUtf8(caption);
        ++checked;
      }
    }
    // Guards against a loop that compares nothing, for example when the class names match none of
    // the branches.
    EXPECT_GT(checked, 10);
  }
}

TEST_F(Win32FormTest, TheLinesAndTheRectangleAreDrawnInTheSystemsShadowColours) {
  auto form = OpenWindow();
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF darkShadow = GetSysColor(COLOR_3DDKSHADOW);
  ASSERT_NE(shadow, darkShadow) << "the system's colours would not tell line from rectangle";
  // Paints whatever is still waiting to be drawn, since the pixels are read from the screen right
  // afterwards.
  UpdateWindow(form->Handle());
  struct Point {
    const char* what;
    int x, y;  // twips
    COLORREF colour;
  };
  // The last point lies 30 twips below Line3, 2 pixels at 96 dpi, and must have the plain
  // background: the line may not be thicker than that.
  const Point points[] = {
      {"Line3", 1000, 1680, shadow},
      {"Line1", 2000, 3120, shadow},
      {"Line2", 5000, 4920, shadow},
      {"Shape2's top", 4000, 3360, darkShadow},
      {"Shape2's left", 3360, 3420, darkShadow},
      {"beside Line3", 1000, 1710, GetSysColor(COLOR_BTNFACE)},
  };
  HDC context = GetDC(form->Handle());
  for (const Point& p : points) {
    EXPECT_EQ(GetPixel(context, Pixels(p.x), Pixels(p.y)), p.colour) << p.what;
  }
  // Every pixel of the rectangle's edges, also where the labels lie over it (最終行 over its
  // bottom edge).
  const int left = Pixels(3360);
  const int top = Pixels(3360);
  // The far edge is the last pixel inside the rectangle, hence the - 1. At 96 dpi the edges run
  // from 224 to 368 across and from 224 to 288 down.
  const int right = Pixels(3360 + 2175) - 1;
  const int bottom = Pixels(3360 + 975) - 1;
  int missing = 0;
  for (int x = left; x <= right; ++x) {
    // Each comparison adds 1 for a pixel of another colour. Corners are counted twice, which does
    // not matter as the sum must be 0.
    missing += GetPixel(context, x, top) != darkShadow;
    missing += GetPixel(context, x, bottom) != darkShadow;
  }
  for (int y = top; y <= bottom; ++y) {
    missing += GetPixel(context, left, y) != darkShadow;
    missing += GetPixel(context, right, y) != darkShadow;
  }
  EXPECT_EQ(missing, 0) << "pixels of Shape2's edges not drawn";
  ReleaseDC(form->Handle(), context);
}

TEST_F(Win32FormTest, AClickOnTheMakerLinkOpensItsPageWithTheLinkOrangeMeanwhile) {
  auto form = OpenWindow();
  HWND link = form->Control(u"Label6");
  // The colour the window gives the link's text, as it paints it.
  const auto linkColour = [&] {
    // Stands in for the label's painting: the window sets the text colour on whatever context
    // comes with the message, so a memory context is enough to read it back.
    HDC context = CreateCompatibleDC(nullptr);
    SendMessageW(form->Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                 reinterpret_cast<LPARAM>(link));
    const COLORREF colour = GetTextColor(context);
    DeleteDC(context);
    return colour;
  };
  EXPECT_EQ(linkColour(), RGB(0, 0, 255));
  COLORREF whileOpening = 0;
  std::u16string statusWhileOpening;
  // Runs while the link is being opened, in the middle of the click, and so catches the colour and
  // status that are gone again once the click has been handled.
  windowPlatform_.onOpenLink = [&] {
    whileOpening = linkColour();
    statusWhileOpening = Text(form->Control(u"Label1"));
  };
  SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));

  EXPECT_EQ(windowPlatform_.openedLinks, std::vector<std::u16string>{u"https://corvane-lab.com/"});
  EXPECT_EQ(whileOpening, RGB(255, 128, 0));
  EXPECT_EQ(statusWhileOpening, u"IEを起動中・・・");
  EXPECT_EQ(linkColour(), RGB(0, 0, 255));
  EXPECT_EQ(Text(form->Control(u"Label1")), u"");
}

TEST_F(Win32FormTest, ASavedFrameIsRestoredExactlyOnlyWhereItLeavesTheWindowUsable) {
  RECT design;
  // This window lives only until the end of the statement. Its frame supplies the values expected
  // where a saved one is not usable.
  GetWindowRect(OpenWindow(u"")->Handle(), &design);
  const int designWidth = design.right - design.left;
  const int designHeight = design.bottom - design.top;
  const int left = Pixels(600);
  const int top = Pixels(900);
  const int width = Pixels(7200);
  const int height = Pixels(6600);
  // LEFT, TOP, WIDTH and HEIGHT in twips, as saved, and the frame expected in pixels.
  struct Case {
    const char* what;
    const char16_t* saved[4];
    RECT expected;
  };
  // A value that cannot be used is replaced on its own and the others are kept. With a LEFT of
  // -300000 the window takes the design's left edge but still the saved top, width and height.
  const Case cases[] = {
      {"usable", {u"600", u"900", u"7200", u"6600"}, {left, top, left + width, top + height}},
      {"off every screen",
       {u"-300000", u"900", u"7200", u"6600"},
       {design.left, top, design.left + width, top + height}},
      {"narrower than the commands",
       {u"600", u"900", u"1500", u"6600"},
       {left, top, left + designWidth, top + height}},
      {"taller than any screen",
       {u"600", u"900", u"7200", u"90000"},
       {left, top, left + width, top + designHeight}},
      {"unreadable",
       {u"600", u"900", u"wide", u"6600"},
       {left, top, left + designWidth, top + height}},
  };
  // In the same order as Case::saved, as the two are walked with one index. The values must be in
  // the file before the window opens, because it reads them at its start.
  const char16_t* keys[] = {u"LEFT", u"TOP", u"WIDTH", u"HEIGHT"};
  for (const Case& c : cases) {
    for (size_t i = 0; i < std::size(keys); ++i) {
      ASSERT_TRUE(SetINIValue(c.saved[i], keys[i], u"LOCATION", Ini()));
    }
    auto form = OpenWindow();
    RECT frame;
    GetWindowRect(form->Handle(), &frame);
    EXPECT_EQ(std::tuple(frame.left, frame.top, frame.right, frame.bottom),
              std::tuple(c.expected.left, c.expected.top, c.expected.right, c.expected.bottom))
        << c.what;
    // Closing would save the frame it now has over the next case's.
    DestroyWindow(form->Handle());
  }
}

TEST_F(Win32FormTest, TheFocusComesBackToItsControlWhenTheWindowIsActivatedAgain) {
  auto form = OpenWindow();
  SetFocus(form->Control(u"TextKaisi"));
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  SetActiveWindow(other);
  form->ProcessPendingEvents();
  // Makes sure the focus really left; without this the last check would also pass if the
  // activation had changed nothing.
  EXPECT_NE(GetFocus(), form->Control(u"TextKaisi"));
  SetActiveWindow(form->Handle());
  form->ProcessPendingEvents();
  EXPECT_EQ(GetFocus(), form->Control(u"TextKaisi"));
  DestroyWindow(other);
}

// The handle behind found works both ways: it holds the owner to look for and is replaced by the
// tooltip window once that is found. The search stops there, so the owner is not needed again.
BOOL CALLBACK FindTooltipsOf(HWND window, LPARAM found) {
  auto* tooltips = reinterpret_cast<HWND*>(found);
  wchar_t windowClass[64] = {};
  GetClassNameW(window, windowClass, 64);
  if (std::wstring_view(windowClass) == TOOLTIPS_CLASSW &&
      GetWindow(window, GW_OWNER) == *tooltips) {
    *tooltips = window;
    return FALSE;
  }
  return TRUE;
}

TEST_F(Win32FormTest, TheQtWindowsTooltipsAndTheLinksHelpPointer) {
  struct Expected {
    const char16_t* control;
    const char16_t* tooltip;  // null: none
  };
  const Expected controls[] = {
      {u"Commandopen", u"Excelファイルを指定してください"},
      {u"CommandStop", u"データ取得を停止します"},
      {u"TextFile", u"ここにドラッグ＆ドロップ可能"},
      {u"Label6", u"https://corvane-lab.com/"},
      {u"Cmd_henshu", nullptr},
      {u"Label1", nullptr},
  };
  auto form = OpenWindow();
  // Starts as the form itself, the owner to search for. If it is still the form after the
  // enumeration, there was no match.
  HWND tooltips = form->Handle();
  EnumThreadWindows(GetCurrentThreadId(), FindTooltipsOf, reinterpret_cast<LPARAM>(&tooltips));
  ASSERT_NE(tooltips, form->Handle()) << "no tooltip window owned by the main window";
  for (const Expected& c : controls) {
    wchar_t text[256] = {};
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // The control asks for a tool by the pair of window and id, so both must be the ones it was
    // registered with.
    tool.hwnd = form->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(form->Control(c.control));
    tool.lpszText = text;
    const bool known = SendMessageW(tooltips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(known, c.tooltip != nullptr) << ToUtf8(c.control);
    // With no tip expected, or none found, there is no text to compare.
    if (!known || c.tooltip == nullptr) continue;
    EXPECT_NE(tool.uFlags & TTF_SUBCLASS, 0u) << ToUtf8(c.control) << " shows its tip by itself";
    // TTM_GETTOOLINFOW has filled in the structure, so the pointer is set to the local buffer
    // again before the text is asked for.
    tool.lpszText = text;
    SendMessageW(tooltips, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(FromWide(text), c.tooltip) << ToUtf8(c.control);
  }

  // WM_SETCURSOR carries the hit-test result in the low word and the mouse message in the high
  // word. A true answer says that the window has set the pointer itself.
  const auto onLink = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  EXPECT_TRUE(SendMessageW(form->Handle(), WM_SETCURSOR,
                           reinterpret_cast<WPARAM>(form->Control(u"Label6")), onLink));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32651)));  // IDC_HELP
}

// The picture's pixels at size, top row first, as blue, green, red, unused.
std::vector<RGBQUAD> BitmapPixels(HBITMAP bitmap, int size) {
  BITMAPINFO info{};
  // The negative height asks for the top row first. With 32 bits a pixel the rows need no padding,
  // so the pixels fit a plain vector of size times size elements.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<RGBQUAD> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
  HDC screen = GetDC(nullptr);
  const int rows =
      GetDIBits(screen, bitmap, 0, static_cast<UINT>(size), pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // A function that returns a value cannot use the ASSERT macros, so a failed read is reported
  // here and the caller goes on with what it got.
  EXPECT_EQ(rows, size);
  return pixels;
}

TEST_F(Win32FormTest, TheWindowsIconIsTheProgramsResourceAtEverySizeWithNoTransparentPixel) {
  auto form = OpenWindow();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // Loading an icon resource this way gives a shared handle, the same one at each call, so
  // comparing the handles is enough.
  EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(form->Handle(), GCLP_HICON)),
            LoadIconW(instance, MAKEINTRESOURCEW(1)));

  // The icon group's directory: the sizes and colour depths the file was drawn in.
#pragma pack(push, 2)
  struct GroupEntry {
    // Packed to 2 bytes, an entry takes 14 bytes, as in the resource. With the usual alignment it
    // would be padded to 16, and the entries after the first would be read from the wrong place.
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
  };
#pragma pack(pop)
  HRSRC group =
      FindResourceW(instance, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  // The directory starts with three words, the last of which is the number of pictures; the
  // entries follow directly, which is why they begin at directory + 3.
  const auto* directory = static_cast<const WORD*>(LockResource(LoadResource(instance, group)));
  std::vector<std::pair<int, int>> drawn;
  const auto* entries = reinterpret_cast<const GroupEntry*>(directory + 3);
  for (WORD i = 0; i < directory[2]; ++i) drawn.emplace_back(entries[i].width, entries[i].bitCount);
  // The 32-pixel picture is the window's icon of the design, in 256 colours.
  EXPECT_EQ(drawn,
            (std::vector<std::pair<int, int>>{{16, 32}, {24, 32}, {32, 8}, {48, 32}, {64, 32}}));

  for (int size : {16, 32, 48}) {
    HICON icon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO parts{};
    ASSERT_TRUE(GetIconInfo(icon, &parts)) << size;
    BITMAP colour{};
    GetObjectW(parts.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, size);
    EXPECT_EQ(colour.bmHeight, size);
    // The orange ground in the corner, and a mask that hides nothing.
    const RGBQUAD corner = BitmapPixels(parts.hbmColor, size)[0];
    EXPECT_EQ(std::tuple(corner.rgbRed, corner.rgbGreen, corner.rgbBlue), std::tuple(255, 128, 0))
        << size;
    // In an icon's mask a black pixel lets the picture show and a white one lets the background
    // through, so an opaque picture has a mask of zeros.
    for (const RGBQUAD& mask : BitmapPixels(parts.hbmMask, size)) {
      ASSERT_EQ(mask.rgbRed | mask.rgbGreen | mask.rgbBlue, 0) << size << ": a transparent pixel";
    }
    // GetIconInfo hands out copies of both bitmaps, which the caller has to delete, and an icon
    // loaded without LR_SHARED has to be destroyed.
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    DestroyIcon(icon);
  }
}

// Finds the message box the prompt shows, checks it and presses `answer`.
void AnswerBox(bool expectCancel, int answer, std::atomic<int>& checked) {
  HWND box = nullptr;
  // Looks up to 200 times at intervals of 25 ms, about 5 seconds. A box that exists but is not
  // visible yet counts as not found, so it is not examined half set up.
  for (int i = 0; i < 200 && box == nullptr; ++i) {
    box = FindWindowW(L"#32770", L"Kobalist");
    if (box != nullptr && !IsWindowVisible(box)) box = nullptr;
    if (box == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // Leaves checked at the -1 it was started with, which the test can tell from a box that was
  // found and checked.
  if (box == nullptr) return;
  const bool hasCancel = GetDlgItem(box, IDCANCEL) != nullptr;
  const bool okDefault = (GetWindowLongW(GetDlgItem(box, IDOK), GWL_STYLE) & BS_DEFPUSHBUTTON) != 0;
  // A box with an icon carries it in a static control of its own (id 20).
  const bool noIcon = GetDlgItem(box, 20) == nullptr ||
                      (GetWindowLongW(GetDlgItem(box, 20), GWL_STYLE) & SS_ICON) == 0 ||
                      SendMessageW(GetDlgItem(box, 20), STM_GETICON, 0, 0) == 0;
  // One bit for each fault, so that a failure names its cause: 1 for the Cancel button, 2 for the
  // default button, 4 for an icon. A result of 5 would mean a wrong Cancel button and an icon.
  checked = (hasCancel == expectCancel ? 0 : 1) | (okDefault ? 0 : 2) | (noIcon ? 0 : 4);
  // The result is stored before the button is pressed. The press is posted, so this thread does
  // not wait for the box to handle it.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
}

TEST(Win32UserPromptTest, MessagesAreCaptionedKobalistWithoutAnIconAndOkAsDefault) {
  // A closed main window leaves WM_QUIT in the queue, which would end a modal box at once.
  MSG quit;
  while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  Win32UserPrompt prompt;
  std::atomic<int> checked = -1;
  // Has to be started before the message is shown, because ShowMessage returns only when the box
  // has been answered.
  std::thread answer(AnswerBox, false, IDOK, std::ref(checked));
  prompt.ShowMessage(u"キャンセルしました");
  // After the join the other thread has finished, so checked holds its final value.
  answer.join();
  EXPECT_EQ(checked, 0);

  // Back to -1, so that the 0 from the first box cannot pass for a result of the second.
  checked = -1;
  std::thread cancel(AnswerBox, true, IDCANCEL, std::ref(checked));
  EXPECT_FALSE(prompt.AskOkCancel(u"ログインしてください"));
  cancel.join();
  EXPECT_EQ(checked, 0);
}

}  // namespace
}  // namespace kobalist::testing
