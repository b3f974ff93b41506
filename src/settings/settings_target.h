#pragma once

#include <cstdint>
#include <string>

namespace kobalist {

// The window values that the settings file restores and saves. Positions and sizes are
// in twips (1/1440 inch), the window's outer frame in screen coordinates. Any setter
// may throw when the window refuses the value; the lists then skip that step.
class SettingsTarget {
 public:
  enum class Text { kKaisi, kSaishu, kExeFile, kKugurisagaku, kKugurichi, kCombo1, kLabel1 };

  virtual ~SettingsTarget() = default;

  virtual float Left() const = 0;
  virtual float Top() const = 0;
  virtual float Width() const = 0;
  virtual float Height() const = 0;
  virtual void SetLeft(float twips) = 0;
  virtual void SetTop(float twips) = 0;
  virtual void SetWidth(float twips) = 0;
  virtual void SetHeight(float twips) = 0;

  virtual std::u16string GetText(Text which) const = 0;
  virtual void SetText(Text which, const std::u16string& text) = 0;

  // Check1: 0 unticked, 1 ticked, 2 greyed. SetCheck1 throws for any other state.
  virtual int16_t Check1() const = 0;
  virtual void SetCheck1(int16_t state) = 0;
};

}  // namespace kobalist
