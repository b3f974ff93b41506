// Saves a picture of a top-level window, its frame included, as a PNG file: the Windows
// window's screenshot for the README, taken under Wine.
//   window_screenshot WINDOW_CLASS OUT.png
// Waits up to a minute for a visible window of the class, lets it draw, copies its place on
// the screen, then asks it to close.
#include <windows.h>
// GDI+ needs the Windows headers before its own.
#include <gdiplus.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// GDI+'s PNG encoder, {557CF406-1A04-11D3-9A73-0000F81EF32E}.
constexpr CLSID kPngEncoder = {
    0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

HWND WaitForWindow(const wchar_t* windowClass) {
  for (int i = 0; i < 600; ++i) {
    HWND window = FindWindowW(windowClass, nullptr);
    if (window != nullptr && IsWindowVisible(window)) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return nullptr;
}

HBITMAP CopyFromScreen(const RECT& place) {
  const int width = place.right - place.left;
  const int height = place.bottom - place.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ previous = SelectObject(memory, picture);
  BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
  SelectObject(memory, previous);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return picture;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_screenshot WINDOW_CLASS OUT.png\n");
    return 2;
  }
  HWND window = WaitForWindow(argv[1]);
  if (window == nullptr) {
    std::fprintf(stderr, "no visible window of class %ls\n", argv[1]);
    return 1;
  }
  SetForegroundWindow(window);
  // The window and its controls finish drawing after the first show.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  RECT place;
  GetWindowRect(window, &place);
  HBITMAP picture = CopyFromScreen(place);

  ULONG_PTR gdiplus = 0;
  const Gdiplus::GdiplusStartupInput startup;
  Gdiplus::GdiplusStartup(&gdiplus, &startup, nullptr);
  Gdiplus::Status saved = Gdiplus::GenericError;
  {
    Gdiplus::Bitmap bitmap(picture, nullptr);
    saved = bitmap.Save(argv[2], &kPngEncoder, nullptr);
  }
  Gdiplus::GdiplusShutdown(gdiplus);
  DeleteObject(picture);
  PostMessageW(window, WM_CLOSE, 0, 0);
  if (saved != Gdiplus::Ok) {
    std::fprintf(stderr, "the picture could not be saved as %ls (GDI+ status %d)\n", argv[2],
                 static_cast<int>(saved));
    return 1;
  }
  return 0;
}
