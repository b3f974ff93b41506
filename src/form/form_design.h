#pragma once

#include <cstddef>
#include <iterator>

#include "form/form_controller.h"
#include "form/form_layout.h"
#include "form/window_texts.h"
#include "run/run_texts.h"

// The window's controls as the design lays them out, for every window that shows the form:
// each builds its controls by looping over this table.
namespace kobalist::form_design {

// Every control of the form; a control's id is its place in kControls.
enum ControlId : std::size_t {
  kCommandopen,
  kCommandStop,
  kTextFile,
  kTextKaisi,
  kTextSaishu,
  kCombo1,
  kCheck1,
  kCmdHenshu,
  kTextKugurisagaku,
  kTextKugurichi,
  kCheck2,
  kLabel8,
  kLabel7,
  kLabelKugurisagaku,
  kLabelKugurichi,
  kLabel2,
  kLabel3,
  kLabel1,
  kLabel6,
};

enum class ControlKind {
  kCommand,
  kLabel,
  kLink,
  // The workbook's path: a field that takes dropped files.
  kPathField,
  kField,
  // Right-aligned, for the row numbers.
  kNumberField,
  kCombo,
  kCheck,
};

struct ControlDesign {
  ControlId id;
  const char16_t* name;
  ControlKind kind;
  // A field's or the combo box's first text.
  const char16_t* caption;
  form_layout::Box box;
  // nullptr for none.
  const char16_t* tooltip = nullptr;
};

// Those that take the focus first, in tab order, then those that do not. Each window stacks
// them in this order too, the first on top: a field lies over the label it overlaps.
inline constexpr ControlDesign kControls[] = {
    {kCommandopen,
     u"Commandopen",
     ControlKind::kCommand,
     window_texts::kCommandopenCaption,
     {240, 360, 1575, 615},
     window_texts::kCommandopenTip},
    {kCommandStop,
     u"CommandStop",
     ControlKind::kCommand,
     window_texts::kCommandStopCaption,
     {3840, 360, 1095, 615},
     window_texts::kCommandStopTip},
    {kTextFile,
     u"TextFile",
     ControlKind::kPathField,
     run_texts::kUnchosenWorkbookPath,
     {1200, 1200, 4215, 270},
     window_texts::kTextFileTip},
    {kTextKaisi, u"TextKaisi", ControlKind::kNumberField, u"2", {4200, 3480, 1215, 285}},
    {kTextSaishu, u"TextSaishu", ControlKind::kNumberField, u"21", {4200, 3960, 1215, 315}},
    {kCombo1, u"Combo1", ControlKind::kCombo, run_texts::kExhibitIdKey, {1200, 1920, 1215, 300}},
    {kCheck1, u"Check1", ControlKind::kCheck, window_texts::kCheck1Caption, {240, 2400, 2175, 255}},
    {kCmdHenshu,
     u"Cmd_henshu",
     ControlKind::kCommand,
     window_texts::kCmdHenshuCaption,
     {2040, 360, 1575, 615}},
    {kTextKugurisagaku, u"Text_kugurisagaku", ControlKind::kField, u"0", {4320, 1920, 1095, 270}},
    {kTextKugurichi, u"Text_kugurichi", ControlKind::kField, u"0", {4320, 2400, 1095, 270}},
    {kCheck2, u"Check2", ControlKind::kCheck, window_texts::kCheck2Caption, {240, 2640, 2175, 375}},
    {kLabel8, u"Label8", ControlKind::kLabel, window_texts::kLabel8Caption, {240, 1200, 975, 255}},
    {kLabel7, u"Label7", ControlKind::kLabel, window_texts::kLabel7Caption, {240, 1920, 1095, 255}},
    {kLabelKugurisagaku,
     u"Label_kugurisagaku",
     ControlKind::kLabel,
     window_texts::kLabelKugurisagakuCaption,
     {3120, 1920, 1215, 255}},
    {kLabelKugurichi,
     u"Label_kugurichi",
     ControlKind::kLabel,
     window_texts::kLabelKugurichiCaption,
     {3480, 2400, 855, 255}},
    {kLabel2, u"Label2", ControlKind::kLabel, window_texts::kLabel2Caption, {3480, 3480, 975, 375}},
    {kLabel3, u"Label3", ControlKind::kLabel, window_texts::kLabel3Caption, {3480, 3960, 975, 375}},
    {kLabel1, u"Label1", ControlKind::kLabel, u"", {360, 4560, 2535, 375}},
    {kLabel6,
     u"Label6",
     ControlKind::kLink,
     window_texts::kLabel6Caption,
     {4560, 5040, 1095, 255},
     FormController::kMakerHomePage},
};

// Whether the control takes the focus (and so has a place in the tab order).
constexpr bool TakesFocus(const ControlDesign& control) {
  return control.kind != ControlKind::kLabel && control.kind != ControlKind::kLink;
}

constexpr bool IdsAreTablePlaces() {
  for (std::size_t i = 0; i < std::size(kControls); ++i) {
    if (kControls[i].id != i) return false;
    if (i > 0 && TakesFocus(kControls[i]) && !TakesFocus(kControls[i - 1])) return false;
  }
  return true;
}
static_assert(IdsAreTablePlaces(), "each control's id is its place, focus takers first");

constexpr const ControlDesign& Control(ControlId id) { return kControls[id]; }

// The horizontal lines, drawn from left to right at y, both ends included, one pixel thick,
// and the rectangle; in twips.
struct LineDesign {
  const char16_t* name;
  int left, right, y;
};
inline constexpr LineDesign kLines[] = {
    {u"Line3", 120, 5640, 1680},
    {u"Line1", 120, 5640, 3120},
    {u"Line2", 120, 5640, 4920},
};
inline constexpr form_layout::Box kShape2 = {3360, 3360, 2175, 975};

}  // namespace kobalist::form_design
