/*
 * Settles the window's opening frame in two steps, size before place, because whether a place fits
 * depends on the size chosen. Width and height are judged separately against the widest and the
 * tallest screen; then up to four candidate places are tried until one lies whole on a single
 * screen.
 */
#include "form/usable_frame.h"

#include <algorithm>
#include <cstdint>

namespace kobalist {
namespace {

bool OnOneScreen(const PixelRect& frame, std::span<const PixelRect> screens) {
  return std::any_of(screens.begin(), screens.end(),
                     [&](const PixelRect& screen) { return screen.Holds(frame); });
}

// A saved extent counts when it lies between the minimum and the largest screen's extent.
int UsableExtent(std::optional<int> saved, int design, int minimum, int largest) {
  // Both bounds count as usable. With no screens largest is 0, so a positive minimum sends any
  // saved extent back to the design.
  return saved && *saved >= minimum && *saved <= largest ? *saved : design;
}

}  // namespace

bool PixelRect::Holds(const PixelRect& inner) const {
  // In 64 bits: a saved place far off the desktop must not wrap around into it.
  const auto right = [](const PixelRect& r) { return int64_t{r.left} + r.width; };
  const auto bottom = [](const PixelRect& r) { return int64_t{r.top} + r.height; };
  return inner.left >= left && inner.top >= top && right(inner) <= right(*this) &&
         bottom(inner) <= bottom(*this);
}

PixelRect UsableFrame(const SavedFrame& saved, const PixelRect& design, int minimumWidth,
                      int minimumHeight, std::span<const PixelRect> screens) {
  // These may come from different screens: with 1920x1080 and 1080x1920, a saved 1900x1900 passes
  // both extent tests yet fits neither screen, and the design is returned at the end.
  int widest = 0;
  int tallest = 0;
  for (const PixelRect& screen : screens) {
    widest = std::max(widest, screen.width);
    tallest = std::max(tallest, screen.height);
  }
  const int width = UsableExtent(saved.width, design.width, minimumWidth, widest);
  const int height = UsableExtent(saved.height, design.height, minimumHeight, tallest);

  const int left = saved.left.value_or(design.left);
  const int top = saved.top.value_or(design.top);
  // The saved place goes first, then left alone gives way to the design, then top alone, then
  // both, so a saved coordinate that still works is kept.
  const PixelRect places[] = {{left, top, width, height},
                              {design.left, top, width, height},
                              {left, design.top, width, height},
                              {design.left, design.top, width, height}};
  for (const PixelRect& place : places) {
    if (OnOneScreen(place, screens)) return place;
  }
  // Reached also when there are no screens; the design's size comes back with its place, and
  // neither is tested against a screen.
  return design;
}

}  // namespace kobalist
