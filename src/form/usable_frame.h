#pragma once

#include <optional>
#include <span>

namespace kobalist {

// A rectangle on the desktop in pixels: a window's outer frame or a screen's work area.
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool Holds(const PixelRect& inner) const;
  bool operator==(const PixelRect&) const = default;
};

// The outer frame that the settings kept, value by value; a value missing or unreadable in
// the file is absent.
struct SavedFrame {
  std::optional<int> left, top, width, height;
};

// The outer frame to give the window at start. A saved size counts when it is at least
// `minimum` and fits some screen; a saved place counts when the whole window, at the size
// chosen, lies on one screen. Whatever does not count is replaced by the design's value,
// so the window never opens too small to use, larger than the desktop or off every screen.
PixelRect UsableFrame(const SavedFrame& saved, const PixelRect& design, int minimumWidth,
                      int minimumHeight, std::span<const PixelRect> screens);

}  // namespace kobalist
