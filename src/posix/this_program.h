#pragma once

#include <string>

namespace kobalist {

// The full path of this program's executable; empty when the system does not say (errno
// then says why).
std::string ThisProgramPath();

}  // namespace kobalist
