#pragma once

#include <string>

namespace kobalist {

// $XDG_DATA_HOME/kobalist/browser, or ~/.local/share/kobalist/browser without it; on
// Windows %LOCALAPPDATA%\Kobalist\browser.
std::string DefaultProfileFolder();
// Creates the folder and its parents when missing and makes it private to the user (mode
// 0700; on Windows an access list for the user alone). Throws OperationFailure when it cannot.
void PrepareProfileFolder(const std::string& path);

}  // namespace kobalist
