#pragma once

#include <windows.h>

#include <optional>
#include <vector>

namespace kobalist {

// The TOKEN_USER of a process's token; nullopt when it cannot be read (GetLastError says why).
std::optional<std::vector<BYTE>> ProcessUser(HANDLE process);
// The same for a process known by its id, opened for the query alone.
std::optional<std::vector<BYTE>> ProcessUserOf(DWORD processId);
// True when the process runs as the user of this one.
bool RunsAsThisUser(DWORD processId);

inline PSID UserSid(std::vector<BYTE>& tokenUser) {
  return reinterpret_cast<TOKEN_USER*>(tokenUser.data())->User.Sid;
}

}  // namespace kobalist
