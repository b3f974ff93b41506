#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/operation_failure.h"
#include "settings/settings_target.h"

namespace kobalist {

// The window's settings values in memory, starting at design values. A refused or
// unreadable value throws, as the real window does for a state it cannot take.
class FakeSettingsTarget : public SettingsTarget {
 public:
  float left = 1200, top = 900, width = 9000, height = 6000;
  std::map<Text, std::u16string> texts;
  int16_t check1 = 0;
  bool refuseWidth = false;
  std::optional<Text> refusedText;     // SetText throws for it
  std::optional<Text> unreadableText;  // GetText throws for it

  float Left() const override { return left; }
  float Top() const override { return top; }
  float Width() const override { return width; }
  float Height() const override { return height; }
  void SetLeft(float twips) override { left = twips; }
  void SetTop(float twips) override { top = twips; }
  void SetWidth(float twips) override {
    if (refuseWidth) throw OperationFailure(FailureKind::kInputUnreadable, u"幅を変えられません");
    width = twips;
  }
  void SetHeight(float twips) override { height = twips; }

  std::u16string GetText(Text which) const override {
    if (unreadableText == which)
      throw OperationFailure(FailureKind::kInputUnreadable, u"テキストを読めません");
    auto found = texts.find(which);
    return found == texts.end() ? std::u16string() : found->second;
  }
  void SetText(Text which, const std::u16string& text) override {
    if (refusedText == which)
      throw OperationFailure(FailureKind::kInputUnreadable, u"テキストを変えられません");
    texts[which] = text;
  }

  int16_t Check1() const override { return check1; }
  void SetCheck1(int16_t state) override {
    if (state < 0 || state > 2)
      throw OperationFailure(FailureKind::kInputUnreadable, u"チェックボックスの状態が不正です");
    check1 = state;
  }
};

}  // namespace kobalist
