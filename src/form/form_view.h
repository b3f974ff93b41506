#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings_target.h"

namespace kobalist {

// What the form controller needs of a window toolkit: the settings values (SettingsTarget),
// and a few commands of its own. The Qt window and the Win32 window are the two views.
class FormView : public SettingsTarget {
 public:
  // Check2: 0 unticked, 1 ticked, 2 greyed.
  virtual int16_t Check2State() const = 0;

  // Fills Combo1's list with the items, keeping the text the box shows.
  virtual void FillKeyList(const std::vector<std::u16string>& items) = 0;

  // Brings the window on the screen up to date now, without an event pass: page loads, cell
  // reads and the office's start hold the thread, and the status must show while they do,
  // with nothing left of a dialog closed just before.
  virtual void RepaintNow() = 0;

  // The maker link drawn busy (while its browser window opens) or idle.
  virtual void ShowLinkBusy(bool busy) = 0;

  // A modal Open dialog offering the filters in order ("説明 (*.ext)"); the chosen file's
  // full path, or the empty text when the user cancelled.
  virtual std::u16string ChooseOpenFile(const std::vector<std::u16string>& filters) = 0;

  // One pass over the window events that are waiting.
  virtual void ProcessPendingEvents() = 0;
};

}  // namespace kobalist
