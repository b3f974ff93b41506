/*
 * Reads the user from a process's token and compares it with our own. The bytes returned hold a
 * TOKEN_USER whose SID pointer points into the same buffer, so they may be moved but a copy would
 * still refer to the original.
 */
#include "automation/chromium/windows/process_user_windows.h"

#include "win32/unique_handle.h"

namespace kobalist {

std::optional<std::vector<BYTE>> ProcessUser(HANDLE process) {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &opened)) return std::nullopt;
  const UniqueHandle token(opened);
  DWORD size = 0;
  // Called without a buffer to learn the size; the SID's length varies.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<BYTE> user(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, user.data(), size, &size)) {
    return std::nullopt;
  }
  return user;
}

std::optional<std::vector<BYTE>> ProcessUserOf(DWORD processId) {
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process.valid()) return std::nullopt;
  return ProcessUser(process.get());
}

bool RunsAsThisUser(DWORD processId) {
  std::optional<std::vector<BYTE>> ours = ProcessUser(GetCurrentProcess());
  std::optional<std::vector<BYTE>> theirs = ProcessUserOf(processId);
  // If either user cannot be read, the answer is false.
  return ours && theirs && EqualSid(UserSid(*ours), UserSid(*theirs));
}

}  // namespace kobalist
