#pragma once

#include <string>

namespace kobalist {

// The per-user folders the program keeps its files in, UTF-8, without a separator at the
// end. Each throws OperationFailure when the platform does not say where they are.

// Settings: $XDG_CONFIG_HOME/kobalist (by default ~/.config/kobalist); on Windows
// %APPDATA%\Kobalist.
std::string UserSettingsFolder();

// What the program leaves behind for the user, such as the run journals:
// $XDG_STATE_HOME/kobalist (by default ~/.local/state/kobalist); on Windows
// %LOCALAPPDATA%\Kobalist.
std::string UserStateFolder();

// Whether the folder lets the current user create files in it, judged the same way for every
// user: by its permissions alone, so that an administrator's power to write anywhere (root's
// on Linux) does not make a folder that withholds write permission count as writable. A
// missing folder, or one on a read-only file system, is not writable.
bool FolderGrantsWrite(const std::string& folder);

}  // namespace kobalist
