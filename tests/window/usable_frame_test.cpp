/*
 * Checks how UsableFrame turns a saved window frame, whose parts may be missing, into one that
 * lies wholly on a single screen. A table runs saved frames against two screens, and a last test
 * runs without any screen.
 */
#include "form/usable_frame.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace kobalist {

// GoogleTest finds this through the namespace of PixelRect, so it stays outside the unnamed one.
// The design frame prints as "10,28 390x369".
void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << rect.left << "," << rect.top << " " << rect.width << "x" << rect.height;
}

namespace {

constexpr PixelRect kDesign = {10, 28, 390, 369};
constexpr int kMinimumWidth = 333;
constexpr int kMinimumHeight = 69;

TEST(UsableFrameTest, KeepsTheWholeWindowOnOneOfSeveralScreens) {
  // A laptop screen with a panel along its top, and a larger screen to its right.
  const std::vector<PixelRect> screens = {{0, 24, 800, 576}, {800, 0, 1024, 768}};
  // Each part falls back to the design by itself: left 700 plus width 500 ends at 1200, past the
  // first screen's 800, so only left becomes 10. A size below the minimum gets the design's size,
  // not the minimum.
  const struct {
    const char* what;
    SavedFrame saved;
    PixelRect shown;
  } cases[] = {
      {"on the second screen", {900, 100, 500, 400}, {900, 100, 500, 400}},
      {"across both screens", {700, 100, 500, 400}, {10, 100, 500, 400}},
      {"a size only the second screen holds", {810, 10, 1000, 700}, {810, 10, 1000, 700}},
      {"that size at the design place",
       {std::nullopt, std::nullopt, 1000, 700},
       {10, 28, 390, 369}},
      {"under the panel", {100, 0, 500, 400}, {100, 28, 500, 400}},
      {"larger than any screen", {0, 30, 1025, 400}, {0, 30, 390, 400}},
      {"at the minimum",
       {0, 30, kMinimumWidth, kMinimumHeight},
       {0, 30, kMinimumWidth, kMinimumHeight}},
      {"below the minimum", {0, 30, kMinimumWidth - 1, kMinimumHeight - 1}, {0, 30, 390, 369}},
      {"nothing saved", {}, kDesign},
      {"far beyond the desktop", {2147483000, 2147483000, 500, 400}, {10, 28, 500, 400}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UsableFrame(c.saved, kDesign, kMinimumWidth, kMinimumHeight, screens), c.shown)
        << c.what;
  }
}

TEST(UsableFrameTest, WithoutAScreenTheWindowKeepsItsDesign) {
  // With no screen to check against, even a plausible saved frame is dropped whole.
  EXPECT_EQ(UsableFrame({100, 100, 500, 400}, kDesign, kMinimumWidth, kMinimumHeight, {}), kDesign);
}

}  // namespace
}  // namespace kobalist
