#pragma once

namespace kobalist::form_layout {

// The window's design in twips: the inside area, where it first stands on the screen when
// no position is saved, and the command row: a window that does not show it is no use, so a
// saved size smaller than that is not restored.
inline constexpr int kInitialLeft = 180;
inline constexpr int kInitialTop = 450;
inline constexpr int kClientWidth = 5790;
inline constexpr int kClientHeight = 5475;
inline constexpr int kCommandRowRight = 4935;
inline constexpr int kCommandRowBottom = 975;

// A control's place and size in twips inside the window.
struct Box {
  int left, top, width, height;
};

}  // namespace kobalist::form_layout
