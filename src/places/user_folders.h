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

// Whether the program folder is that of an installed copy (the package's, the installer's),
// told from what the installation put there, not from who runs it: on Linux the package's
// desktop entry in the share folder beside the bin folder, on Windows a folder under the
// system's program folders. Such a copy keeps nothing of the user's beside it.
bool IsInstalledProgramFolder(const std::string& folder);

}  // namespace kobalist
