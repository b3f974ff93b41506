#pragma once

#include <string>

namespace kobalist {

// The system's text for an errno value, for failure descriptions.
std::string ErrnoText(int error);

}  // namespace kobalist
