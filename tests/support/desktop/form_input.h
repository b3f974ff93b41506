#pragma once

#include <QString>

#include "window/form1.h"

namespace kobalist::demo {

// The window's run inputs as a user enters them.
struct RunInputs {
  QString startRow;
  QString finalRow;
  // The entry picked from Combo1's list: "出品ID" or "SKU".
  QString searchBy;
  QString undercutThreshold;
  QString undercutAmount;
  bool cancelZeroStock = false;
  bool keepStock = false;
};

// Types the texts into their fields, picks the list entry and ticks or unticks the boxes,
// with Qt's synthesized mouse and key events, as a user would.
void EnterRunInputs(Form1& form, const RunInputs& inputs);
// A left click on the control with that object name; returns when its handler has returned
// (for Cmd_henshu: when the run has ended).
void ClickControl(Form1& form, const char* objectName);
// A click that waits in the event queue, like one made while the window is busy.
void PostClick(Form1& form, const char* objectName);
QString Label1Text(Form1& form);

}  // namespace kobalist::demo
