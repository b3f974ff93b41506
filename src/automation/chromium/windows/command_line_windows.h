#pragma once

#include <string>
#include <vector>

namespace kobalist {

// A command line that the C runtime (and CommandLineToArgvW) splits back into exactly these
// arguments, the program first: each argument with blanks, tabs or quotes is quoted, its
// quotes and the backslashes before them escaped.
std::wstring WindowsCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace kobalist
