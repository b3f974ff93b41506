#pragma once

#include <string>

namespace kobalist {

// The full path of this program's executable; empty when the system does not say
// (GetLastError then says why).
std::wstring ThisProgramPath();

}  // namespace kobalist
