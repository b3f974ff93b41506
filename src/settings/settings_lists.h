#pragma once

#include <string>

#include "settings/settings_target.h"

namespace kobalist {

// The window's twelve settings, in this order: "LOCATION" "LEFT", "TOP", "WIDTH", "HEIGHT";
// "Data" "Kaisi", "Saishu", "exeFILE", "kugurisagaku", "kugurichi", "Check1", "Combo1",
// "Label1". Each step runs resume-on-error: a step whose read, conversion or window value
// fails is skipped in silence, and the next step runs.

// Run by the window's Load event. A position or size that is no single-precision number
// and a Check1 other than 0, 1 or 2 leave the window as it is; the texts take whatever
// the file gives, "ERROR" for a missing file or key included. An empty path (no place for
// the file) restores nothing.
void RestoreSettings(SettingsTarget& window, const std::u16string& iniPath);

// Run by the window's Unload event: the window's values as it reports them now. The file's
// folder is made first where it is missing. An empty path saves nothing.
void SaveSettings(const SettingsTarget& window, const std::u16string& iniPath);

}  // namespace kobalist
