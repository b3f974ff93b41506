#pragma once

#include <string>

namespace kobalist {

// The browser the Windows program drives. choice is empty (Microsoft Edge, else Chrome),
// "edge", "chrome", or the path of a browser program. A browser is looked up under its App
// Paths registry key (the user's, then the machine's), then in its standard install folders.
// Throws OperationFailure naming the browsers looked for when none is found.
std::wstring FindWindowsBrowser(const std::u16string& choice);

}  // namespace kobalist
