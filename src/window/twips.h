#pragma once

#include <cmath>
#include <stdexcept>

namespace kobalist {

// Window and control geometry is kept in twips (1/1440 inch); Qt lays out in
// device-independent pixels of 1/96 inch.
inline constexpr int kTwipsPerPixel = 15;

// The nearest pixel; throws std::out_of_range for a value no window can take (not finite,
// or beyond any screen).
inline int TwipsToPixels(double twips) {
  constexpr double kLimit = 1 << 24;
  const double pixels = std::nearbyint(twips / kTwipsPerPixel);
  if (!std::isfinite(pixels) || std::fabs(pixels) > kLimit) {
    throw std::out_of_range("twips value outside any screen");
  }
  return static_cast<int>(pixels);
}

inline float PixelsToTwips(int pixels) { return static_cast<float>(pixels * kTwipsPerPixel); }

}  // namespace kobalist
