#include "window_win32/win32_form.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "form/form_design.h"
#include "form/form_layout.h"
#include "form/usable_frame.h"
#include "form/window_texts.h"
#include "run/run_texts.h"
#include "win32/win32_text.h"

namespace kobalist {
namespace {

using form_layout::Box;

constexpr wchar_t kWindowClass[] = L"Kobalist.Form1";
// Ids count up from here in table order, so OnCommand finds a control's index by subtraction:
// Commandopen is 100 and Label6 is 118.
constexpr int kFirstControlId = 100;

// The design's control ids index controls_.
using namespace form_design;  // NOLINT(google-build-using-namespace)

// The combo box's height counts its list too: room for both keys.
constexpr int kComboListTwips = 900;

const COLORREF kLinkBlue = RGB(0, 0, 255);
const COLORREF kLinkBusyOrange = RGB(255, 128, 0);

// One value, the vertical DPI, serves both axes; 96 is used when the device reports nothing
// usable.
int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// The font the system gives message boxes, its default for UI text; a test may name
// another face (a wide Japanese one, as Wine's Japanese locale gives).
std::wstring& UiFontFaceForTesting() {
  static std::wstring face;
  return face;
}

LOGFONTW SystemUiFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof metrics.lfMessageFont,
               &metrics.lfMessageFont);
  }
  if (!UiFontFaceForTesting().empty()) {
    lstrcpynW(metrics.lfMessageFont.lfFaceName, UiFontFaceForTesting().c_str(), LF_FACESIZE);
  }
  return metrics.lfMessageFont;
}

// The smallest character height the window goes down to for its captions to fit.
constexpr int kSmallestFontPixels = 9;

// The buffer has one character more than the reported length for the NUL. The reported length may
// exceed the real one, so the text is cut to the count actually copied.
std::u16string WindowText(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return FromWide(text);
}

// Gives the settings' numbers: 0 unticked, 1 ticked, 2 greyed. SetCheck1 maps them back.
int16_t CheckValue(HWND box) {
  switch (SendMessageW(box, BM_GETCHECK, 0, 0)) {
    case BST_CHECKED:
      return 1;
    case BST_INDETERMINATE:
      return 2;
    default:
      return 0;
  }
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC proc) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = proc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kWindowClass;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  // Registering twice (a second window in one process) is no failure.
  RegisterClassExW(&windowClass);
}

// An ordinary top-level window that the user may resize and maximise; the controls keep their
// places whatever its size.
constexpr DWORD kFrameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

// Called once for each monitor; areas is the vector that RestoreFrame passes along. The work area
// leaves out the taskbar. Returning TRUE even after a failed query keeps the enumeration going to
// the remaining monitors.
BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    const RECT& work = info.rcWork;
    reinterpret_cast<std::vector<PixelRect>*>(areas)->push_back(
        {work.left, work.top, work.right - work.left, work.bottom - work.top});
  }
  return TRUE;
}

}  // namespace

void Win32Form::SetUiFontFaceForTesting(std::wstring face) {
  UiFontFaceForTesting() = std::move(face);
}

bool Win32Form::CaptionsFit(HFONT font) const {
  HDC context = GetDC(nullptr);
  HGDIOBJ before = SelectObject(context, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(context, &metrics);
  bool fit = true;
  for (const ControlDesign& design : kControls) {
    const int width = Pixels(design.box.width);
    const int height = Pixels(design.box.height);
    const std::wstring caption = WideText(design.caption);
    SIZE extent{};
    GetTextExtentPoint32W(context, caption.c_str(), static_cast<int>(caption.size()), &extent);
    switch (design.kind) {
      case ControlKind::kLabel:
      case ControlKind::kLink:
        fit = fit && extent.cx <= width;
        break;
      case ControlKind::kCheck:
        fit = fit && extent.cx + GetSystemMetrics(SM_CXMENUCHECK) + 4 <= width;
        break;
      case ControlKind::kCommand:
        fit = fit && extent.cx + 8 <= width;
        break;
      case ControlKind::kPathField:
      case ControlKind::kField:
      case ControlKind::kNumberField:
        // The whole line, underscores below the baseline included, inside the sunken edge.
        fit = fit && metrics.tmHeight <= height - 2 * GetSystemMetrics(SM_CYEDGE);
        break;
      case ControlKind::kCombo:
        break;
    }
  }
  SelectObject(context, before);
  ReleaseDC(nullptr, context);
  return fit;
}

HFONT Win32Form::FittedUiFont() const {
  // The system's face at its size, made smaller until every caption fits its control: a
  // wider face (a Japanese one) wraps and cuts captions at the design's sizes.
  LOGFONTW font = SystemUiFont();
  const int sign = font.lfHeight < 0 ? -1 : 1;
  for (;;) {
    HFONT candidate = CreateFontIndirectW(&font);
    if (candidate == nullptr) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (std::abs(font.lfHeight) <= kSmallestFontPixels || CaptionsFit(candidate)) return candidate;
    DeleteObject(candidate);
    font.lfHeight -= sign;
    font.lfWidth = 0;
  }
}

Win32Form::Win32Form(RunPlatform& runPlatform, RunRecorder& runRecorder,
                     WindowPlatform& windowPlatform, UserPrompt& prompt, OpenFileChooser& chooser,
                     std::u16string settingsPath, std::u16string sellerSiteBase)
    : chooser_(chooser),
      dpi_((SetProcessDPIAware(), SystemDpi())),
      font_(FittedUiFont()),
      controller_(*this, runPlatform, runRecorder, windowPlatform, prompt, std::move(settingsPath),
                  std::move(sellerSiteBase)) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterWindowClass(instance, WindowProc);
  RECT frame = {0, 0, Pixels(form_layout::kClientWidth), Pixels(form_layout::kClientHeight)};
  AdjustWindowRectEx(&frame, kFrameStyle, FALSE, 0);
  window_ = CreateWindowExW(0, kWindowClass, WideText(window_texts::kTitle).c_str(), kFrameStyle,
                            Pixels(form_layout::kInitialLeft) + frame.left,
                            Pixels(form_layout::kInitialTop) + frame.top, frame.right - frame.left,
                            frame.bottom - frame.top, nullptr, nullptr, instance, this);
  if (window_ == nullptr) {
    throw std::runtime_error("the main window could not be made: " +
                             std::to_string(GetLastError()));
  }
  CreateControls();
  AddTooltips();
  controller_.Load();
  RestoreFrame();
  SetFocus(controls_[kCommandopen]);
}

Win32Form::~Win32Form() {
  if (IsWindow(window_)) DestroyWindow(window_);
  if (font_ != nullptr && font_ != GetStockObject(DEFAULT_GUI_FONT)) DeleteObject(font_);
}

// Rounds to the nearest pixel. TextFile's neighbour Commandopen, 1575 twips wide, becomes 105
// pixels at 96 DPI and 131 (from 131.25) at 120 DPI. The range is checked before the cast, because
// converting NaN or a too large double to int is undefined.
int Win32Form::Pixels(double twips) const {
  constexpr double kLimit = 1 << 24;
  const double pixels = std::nearbyint(twips * dpi_ / 1440.0);
  if (!std::isfinite(pixels) || std::fabs(pixels) > kLimit) {
    throw std::out_of_range("twips value outside any screen");
  }
  return static_cast<int>(pixels);
}

// Undoes Pixels only to within its rounding: at 120 DPI 1575 twips become 131 pixels, which come
// back as 1572. Those 1572 give 131 pixels again, so repeated saving and restoring does not make
// the window drift.
float Win32Form::Twips(int pixels) const {
  return static_cast<float>(std::nearbyint(pixels * 1440.0 / dpi_));
}

void Win32Form::CreateControls() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  for (size_t i = 0; i < std::size(kControls); ++i) {
    const ControlDesign& design = kControls[i];
    const wchar_t* windowClass = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    int height = design.box.height;
    switch (design.kind) {
      case ControlKind::kCommand:
        windowClass = L"BUTTON";
        style |= WS_TABSTOP | BS_PUSHBUTTON;
        break;
      case ControlKind::kPathField:
      case ControlKind::kField:
      case ControlKind::kNumberField:
        windowClass = L"EDIT";
        style |=
            WS_TABSTOP | ES_AUTOHSCROLL | (design.kind == ControlKind::kNumberField ? ES_RIGHT : 0);
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::kCombo:
        windowClass = L"COMBOBOX";
        style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
        height += kComboListTwips;
        break;
      case ControlKind::kCheck:
        windowClass = L"BUTTON";
        style |= WS_TABSTOP | BS_3STATE;
        break;
      // A caption stays on its one line: a wrapped one loses its second line to the box.
      case ControlKind::kLabel:
        style |= SS_LEFTNOWORDWRAP | WS_CLIPSIBLINGS;
        break;
      case ControlKind::kLink:
        style |= SS_LEFTNOWORDWRAP | SS_NOTIFY | WS_CLIPSIBLINGS;
        break;
    }
    HWND control = CreateWindowExW(
        exStyle, windowClass, WideText(design.caption).c_str(), style, Pixels(design.box.left),
        Pixels(design.box.top), Pixels(design.box.width), Pixels(height), window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)), instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // Labels lie under the fields they overlap and under the lines, as the design draws them:
    // made after every other control, they are below them and clipped by them
    // (WS_CLIPSIBLINGS), and their windows leave out the lines' pixels.
    if (!TakesFocus(design)) LeaveOutLines(control);
    controls_.push_back(control);
  }
  // Only the path field takes drops; its own procedure hands them to the controller.
  HWND path = controls_[kTextFile];
  DragAcceptFiles(path, TRUE);
  SetWindowLongPtrW(path, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  pathFieldDefault_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(path, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PathFieldProc)));
}

std::vector<RECT> Win32Form::LinePixels() const {
  std::vector<RECT> lines;
  for (const form_design::LineDesign& line : form_design::kLines) {
    lines.push_back(
        {Pixels(line.left), Pixels(line.y), Pixels(line.right) + 1, Pixels(line.y) + 1});
  }
  return lines;
}

RECT Win32Form::Shape2Pixels() const {
  const form_layout::Box& shape = form_design::kShape2;
  return {Pixels(shape.left), Pixels(shape.top), Pixels(shape.left + shape.width),
          Pixels(shape.top + shape.height)};
}

void Win32Form::LeaveOutLines(HWND control) const {
  RECT box;
  GetWindowRect(control, &box);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&box), 2);
  HRGN shown = CreateRectRgn(0, 0, box.right - box.left, box.bottom - box.top);
  bool crossed = false;
  // The rectangle's four one-pixel edges are drawn as the lines are (FrameRect draws inside).
  std::vector<RECT> drawnPixels = LinePixels();
  const RECT shape = Shape2Pixels();
  drawnPixels.push_back({shape.left, shape.top, shape.right, shape.top + 1});
  drawnPixels.push_back({shape.left, shape.bottom - 1, shape.right, shape.bottom});
  drawnPixels.push_back({shape.left, shape.top, shape.left + 1, shape.bottom});
  drawnPixels.push_back({shape.right - 1, shape.top, shape.right, shape.bottom});
  for (const RECT& drawn : drawnPixels) {
    RECT crossing;
    if (!IntersectRect(&crossing, &drawn, &box)) continue;
    OffsetRect(&crossing, -box.left, -box.top);
    HRGN left = CreateRectRgnIndirect(&crossing);
    CombineRgn(shown, shown, left, RGN_DIFF);
    DeleteObject(left);
    crossed = true;
  }
  if (crossed) {
    SetWindowRgn(control, shown, FALSE);  // the window owns the region from here on
  } else {
    DeleteObject(shown);
  }
}

void Win32Form::AddTooltips() {
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  InitCommonControlsEx(&classes);
  HWND tooltips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                  WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
  if (tooltips == nullptr) {
    throw std::runtime_error("the window's tooltips could not be made: " +
                             std::to_string(GetLastError()));
  }
  for (const ControlDesign& design : kControls) {
    if (design.tooltip == nullptr) continue;
    std::wstring text = WideText(design.tooltip);
    TOOLINFOW tool{};
    // The size every version of the common controls reads.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(controls_[design.id]);
    tool.lpszText = text.data();
    SendMessageW(tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// Only saved values that leave the whole window usable on one screen are taken.
void Win32Form::RestoreFrame() {
  // The window still has the frame the constructor gave it, which serves as the design frame.
  // Saved values that the settings did not set remain empty optionals.
  RECT frame;
  GetWindowRect(window_, &frame);
  const PixelRect design{frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
  // The smallest outer size whose client area still holds the whole row of command buttons.
  RECT minimum = {0, 0, Pixels(form_layout::kCommandRowRight),
                  Pixels(form_layout::kCommandRowBottom)};
  AdjustWindowRectEx(&minimum, kFrameStyle, FALSE, 0);
  std::vector<PixelRect> screens;
  EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&screens));
  const PixelRect outer =
      UsableFrame({saved_.left, saved_.top, saved_.width, saved_.height}, design,
                  minimum.right - minimum.left, minimum.bottom - minimum.top, screens);
  SetWindowPos(window_, nullptr, outer.left, outer.top, outer.width, outer.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND Win32Form::Control(std::u16string_view name) const {
  for (size_t i = 0; i < std::size(kControls); ++i) {
    if (name == kControls[i].name) return controls_[i];
  }
  return nullptr;
}

// The form's pointer travels in CreateWindowExW's last argument and is kept in the window's user
// data from WM_NCCREATE on.
LRESULT CALLBACK Win32Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<Win32Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // A few messages come before WM_NCCREATE, when the pointer is null, and others before
  // CreateWindowExW has returned, when window_ is not set yet. Handle relies on window_, so all of
  // these take the default.
  if (form == nullptr || form->window_ != window) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return form->Handle(message, wParam, lParam);
}

LRESULT CALLBACK Win32Form::PathFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* form = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(field, GWLP_USERDATA));
  if (message == WM_DROPFILES) {
    form->TakeDrop(reinterpret_cast<HDROP>(wParam));
    return 0;
  }
  // CallWindowProcW is needed because the value SetWindowLongPtrW returned may be a handle to a
  // procedure instead of its address.
  return CallWindowProcW(form->pathFieldDefault_, field, message, wParam, lParam);
}

// Cases that return have dealt with the message completely; those that break leave it to the
// default procedure at the end.
LRESULT Win32Form::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == controls_[kLabel6]) {
        HDC context = reinterpret_cast<HDC>(wParam);
        SetTextColor(context, linkBusy_ ? kLinkBusyOrange : kLinkBlue);
        SetBkColor(context, GetSysColor(COLOR_BTNFACE));
        // This brush fills the area around the letters, so it matches the background colour set
        // above. System colour brushes belong to the system and are not deleted.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_SETCURSOR:
      // The maker link shows the arrow with a question mark.
      if (reinterpret_cast<HWND>(wParam) == controls_[kLabel6]) {
        SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(32651)));  // IDC_HELP
        // TRUE keeps the default handling from setting another cursor afterwards.
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      // As a dialog does: the control that had the focus gets it back, where the default
      // would give it to the window itself, out of reach of Tab and Enter.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) lastFocus_ = focus;
      } else if (HIWORD(wParam) == 0 && !controls_.empty()) {
        // A non-zero high word means the window is minimised, and then the focus is left alone.
        // Before the first deactivation lastFocus_ is null, so Commandopen gets the focus.
        SetFocus(IsWindow(lastFocus_) ? lastFocus_ : controls_[kCommandopen]);
      }
      return 0;
    case WM_CLOSE:
      // The default would destroy the window at once, even in the middle of a run.
      OnClose();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// The lines in the system's shadow colour, the rectangle in its dark shadow, one pixel wide.
void Win32Form::Paint() {
  PAINTSTRUCT paint;
  HDC context = BeginPaint(window_, &paint);
  for (const RECT& drawn : LinePixels()) {
    FillRect(context, &drawn, GetSysColorBrush(COLOR_BTNSHADOW));
  }
  const RECT box = Shape2Pixels();
  FrameRect(context, &box, GetSysColorBrush(COLOR_3DDKSHADOW));
  EndPaint(window_, &paint);
}

void Win32Form::OnCommand(int id, int notification) {
  // An id below 100 turns into a huge unsigned number, so the one comparison rejects both ends.
  // Such ids do arrive: IsDialogMessageW sends IDOK (1) for Enter and IDCANCEL (2) for Escape.
  const size_t index = static_cast<size_t>(id - kFirstControlId);
  if (index >= controls_.size()) return;
  switch (index) {
    case kCmdHenshu:
      if (notification == BN_CLICKED) {
        // The run happens inside this call. Running() is asked again afterwards so that a call
        // nested in a run that is still going does not destroy the window under it.
        controller_.StartRun();
        // A close during the run hid the window; it goes once the run has returned.
        if (closePending_ && !controller_.Running()) DestroyWindow(window_);
      }
      break;
    case kCommandStop:
      if (notification == BN_CLICKED) controller_.StopRun();
      break;
    case kCommandopen:
      if (notification == BN_CLICKED) controller_.ChooseWorkbook();
      break;
    case kCheck1:
    case kCheck2:
      // A click only ticks or unticks; greyed is the settings' state alone.
      if (notification == BN_CLICKED) {
        HWND box = controls_[index];
        // Ticked becomes unticked; unticked and greyed both become ticked, so a click cannot bring
        // greyed back.
        SendMessageW(box, BM_SETCHECK, CheckValue(box) == 1 ? BST_UNCHECKED : BST_CHECKED, 0);
      }
      break;
    case kLabel6:
      if (notification == STN_CLICKED) controller_.OpenMakerLink();
      break;
    default:
      break;
  }
}

// The controller's Close comes first, while the controls still exist and can be read. If a run is
// still going after it, the window is only hidden, as the run may yet use it, and OnCommand
// destroys it when StartRun returns.
void Win32Form::OnClose() {
  controller_.Close();
  if (controller_.Running()) {
    closePending_ = true;
    ShowWindow(window_, SW_HIDE);
  } else {
    DestroyWindow(window_);
  }
}

void Win32Form::TakeDrop(HDROP drop) {
  std::vector<std::u16string> paths;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // With no buffer the call gives the length without the NUL, hence the 1 added; the second
    // call's count then cuts the NUL off again.
    std::wstring path(static_cast<size_t>(DragQueryFileW(drop, i, nullptr, 0)) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.push_back(FromWide(path));
  }
  // Frees the system's drop data, so the paths have to be copied before it. It also precedes the
  // controller call, so an exception there cannot leave the data unfreed.
  DragFinish(drop);
  controller_.TakeDroppedFiles(paths);
}

void Win32Form::Dispatch(MSG& message) {
  // Enter presses the command button that has the focus, keypad Enter too.
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
    HWND focus = GetFocus();
    for (const ControlDesign& design : kControls) {
      if (design.kind == ControlKind::kCommand && focus == controls_[design.id]) {
        SendMessageW(focus, BM_CLICK, 0, 0);
        return;
      }
    }
  }
  if (IsWindow(window_) && IsDialogMessageW(window_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// The loop ends when WM_DESTROY has posted WM_QUIT, so destroying the window is what ends it.
int Win32Form::RunMessageLoop() {
  ShowWindow(window_, SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
  return static_cast<int>(message.wParam);
}

// Empties the queue without waiting for more. Handlers run nested inside whatever called this, so
// a click or a close can take effect before the caller goes on.
void Win32Form::ProcessPendingEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The loop that owns the program's end sees it again.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

RECT Win32Form::NormalFrame() const {
  // A minimised window reports a place off every screen and a maximised one the screen's
  // size: the frame that counts is the one the window returns to when restored. The
  // placement gives it in work-area coordinates, which start after a task bar at the left
  // or the top.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  RECT frame;
  if (!GetWindowPlacement(window_, &placement)) {
    GetWindowRect(window_, &frame);
    return frame;
  }
  frame = placement.rcNormalPosition;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor)) {
    OffsetRect(&frame, monitor.rcWork.left - monitor.rcMonitor.left,
               monitor.rcWork.top - monitor.rcMonitor.top);
  }
  return frame;
}

float Win32Form::Left() const { return Twips(NormalFrame().left); }
float Win32Form::Top() const { return Twips(NormalFrame().top); }
float Win32Form::Width() const {
  const RECT frame = NormalFrame();
  return Twips(frame.right - frame.left);
}
float Win32Form::Height() const {
  const RECT frame = NormalFrame();
  return Twips(frame.bottom - frame.top);
}

// Label1 and the combo box are here beside the edit fields because the window text serves for all
// of them. Text::kExeFile is the path field.
HWND Win32Form::TextControl(Text which) const {
  switch (which) {
    case Text::kKaisi:
      return controls_[kTextKaisi];
    case Text::kSaishu:
      return controls_[kTextSaishu];
    case Text::kExeFile:
      return controls_[kTextFile];
    case Text::kKugurisagaku:
      return controls_[kTextKugurisagaku];
    case Text::kKugurichi:
      return controls_[kTextKugurichi];
    case Text::kCombo1:
      return controls_[kCombo1];
    case Text::kLabel1:
      return controls_[kLabel1];
  }
  throw std::invalid_argument("settings text without a control");
}

std::u16string Win32Form::GetText(Text which) const { return WindowText(TextControl(which)); }

void Win32Form::SetText(Text which, const std::u16string& text) {
  SetWindowTextW(TextControl(which), WideText(text).c_str());
}

int16_t Win32Form::Check1() const { return CheckValue(controls_[kCheck1]); }
int16_t Win32Form::Check2State() const { return CheckValue(controls_[kCheck2]); }

void Win32Form::SetCheck1(int16_t state) {
  static constexpr WPARAM kStates[] = {BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE};
  // Checked before the state is used as an index into kStates.
  if (state < 0 || state > 2) throw std::out_of_range("check box state other than 0, 1 or 2");
  SendMessageW(controls_[kCheck1], BM_SETCHECK, kStates[state], 0);
}

void Win32Form::FillKeyList(const std::vector<std::u16string>& items) {
  HWND combo = controls_[kCombo1];
  // Filling the list must not replace the text the settings gave the box.
  const std::u16string restored = WindowText(combo);
  for (const std::u16string& item : items) {
    // The temporary string lives until SendMessageW returns, and the list keeps its own copy.
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideText(item).c_str()));
  }
  SetWindowTextW(combo, WideText(restored).c_str());
}

// RDW_UPDATENOW paints before returning, without waiting for the message loop, which stands still
// while a handler is busy. The children are named because the parent's painting leaves them out.
void Win32Form::RepaintNow() {
  RedrawWindow(window_, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// The flag is set first because the WM_CTLCOLORSTATIC handler reads it during the repaint that
// UpdateWindow forces.
void Win32Form::ShowLinkBusy(bool busy) {
  linkBusy_ = busy;
  InvalidateRect(controls_[kLabel6], nullptr, TRUE);
  UpdateWindow(controls_[kLabel6]);
}

// Passing window_ as the owner keeps the main window disabled while the dialog is open.
std::u16string Win32Form::ChooseOpenFile(const std::vector<std::u16string>& filters) {
  return chooser_.ChooseOpenFile(window_, filters);
}

}  // namespace kobalist
