#pragma once

#include <string>

namespace kobalist {

// The full path of this program's executable; empty when the system does not say
// (GetLastError then says why).
std::wstring ThisProgramPath();
// The folder of this program's executable with its closing separator, where the programs that
// ship beside it are; empty when the system does not say.
std::wstring ThisProgramFolder();

}  // namespace kobalist
