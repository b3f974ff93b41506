#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win32/unique_handle.h"

namespace kobalist {

struct StartedProcess {
  UniqueHandle process;
  DWORD processId = 0;
  // Why the process did not start; ERROR_SUCCESS when it did.
  DWORD error = ERROR_SUCCESS;
};

// Starts a program that inherits exactly the handles in inherited (at least one, each
// inheritable) and no other handle of ours, however many more are inheritable: other threads
// may start processes at the same time. arguments are the whole command line, the program
// first. startup gives the rest of what the process starts with (standard handles, the C
// runtime's descriptor block); its size and attribute list are set here. creationFlags add to
// EXTENDED_STARTUPINFO_PRESENT.
StartedProcess StartInheritingOnly(const std::wstring& program,
                                   const std::vector<std::wstring>& arguments,
                                   std::vector<HANDLE> inherited, STARTUPINFOEXW startup,
                                   DWORD creationFlags);

}  // namespace kobalist
