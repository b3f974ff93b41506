/*
 * Looks up the message for an errno value in the standard library's generic category.
 */
#include "posix/errno_text.h"

#include <system_error>

namespace kobalist {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

}  // namespace kobalist
