/*
 * Takes the place of the window in tests of code that drives a FormView. A test sets the public
 * fields as the seller's input, runs the code, then reads the same fields and `log` to see what
 * was shown and in what order. `onEvents` lets a test act while a run is still going on.
 */
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "form/form_view.h"

namespace kobalist::testing {

// A view that keeps its values and writes what it is asked to do into `log`
// ("status <text>", "repaint", "link busy", "link idle", "keys <first>,<second>").
class FakeFormView : public FormView {
 public:
  std::map<Text, std::u16string> texts;
  int16_t check1 = 0;
  int16_t check2 = 0;
  // Left, top, width and height in twips, in that order.
  float frame[4] = {1200, 900, 5910, 6000};
  std::vector<std::u16string> log;
  // Gains one entry per call of ChooseOpenFile, so its size also tells how often a file was asked
  // for.
  std::vector<std::vector<std::u16string>> offeredFilters;
  std::u16string chosenFile;
  std::function<void()> onEvents;

  float Left() const override { return frame[0]; }
  float Top() const override { return frame[1]; }
  float Width() const override { return frame[2]; }
  float Height() const override { return frame[3]; }
  void SetLeft(float twips) override { frame[0] = twips; }
  void SetTop(float twips) override { frame[1] = twips; }
  void SetWidth(float twips) override { frame[2] = twips; }
  void SetHeight(float twips) override { frame[3] = twips; }
  // A text never set reads as empty and is not added to `texts`, so tests can still compare whole
  // maps.
  std::u16string GetText(Text which) const override {
    const auto found = texts.find(which);
    return found == texts.end() ? std::u16string() : found->second;
  }
  void SetText(Text which, const std::u16string& text) override {
    texts[which] = text;
    if (which == Text::kLabel1) log.push_back(u"status " + text);
  }
  int16_t Check1() const override { return check1; }
  void SetCheck1(int16_t state) override { check1 = state; }

  int16_t Check2State() const override { return check2; }
  void FillKeyList(const std::vector<std::u16string>& items) override {
    std::u16string entry = u"keys ";
    for (const std::u16string& item : items) entry += item + u",";
    // The combo's text at the moment of the call goes into the entry, which shows whether it was
    // set before the list was filled.
    log.push_back(entry + u" shown " + GetText(Text::kCombo1));
  }
  void RepaintNow() override { log.emplace_back(u"repaint"); }
  void ShowLinkBusy(bool busy) override { log.emplace_back(busy ? u"link busy" : u"link idle"); }
  std::u16string ChooseOpenFile(const std::vector<std::u16string>& filters) override {
    offeredFilters.push_back(filters);
    return chosenFile;
  }
  void ProcessPendingEvents() override {
    if (onEvents) onEvents();
  }
};

}  // namespace kobalist::testing
