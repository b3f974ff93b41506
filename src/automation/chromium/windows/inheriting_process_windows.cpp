/*
 * Starts a child process that inherits only the listed handles. The list goes into an attribute
 * list, which travels with the startup data to CreateProcessW; the result carries either the
 * process handle and id or the system's error code.
 */
#include "automation/chromium/windows/inheriting_process_windows.h"

#include "automation/chromium/windows/command_line_windows.h"

namespace kobalist {

StartedProcess StartInheritingOnly(const std::wstring& program,
                                   const std::vector<std::wstring>& arguments,
                                   std::vector<HANDLE> inherited, STARTUPINFOEXW startup,
                                   DWORD creationFlags) {
  StartedProcess started;
  SIZE_T size = 0;
  // This call is expected to fail; it only reports the buffer size needed for one attribute.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<BYTE> attributeBuffer(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.data());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) {
    started.error = GetLastError();
    return started;
  }
  // The attribute list keeps a pointer to the handles, not a copy, so inherited must stay alive
  // and unchanged until the list is deleted.
  if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                 inherited.size() * sizeof(HANDLE), nullptr, nullptr)) {
    started.error = GetLastError();
    DeleteProcThreadAttributeList(attributes);
    return started;
  }
  startup.StartupInfo.cb = sizeof startup;
  startup.lpAttributeList = attributes;
  // A named, writable string, because CreateProcessW may modify the command line it is given.
  std::wstring commandLine = WindowsCommandLine(arguments);
  PROCESS_INFORMATION process{};
  const BOOL created = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                      EXTENDED_STARTUPINFO_PRESENT | creationFlags, nullptr,
                                      nullptr, &startup.StartupInfo, &process);
  // The error is read before the cleanup below, which could overwrite it.
  started.error = created ? ERROR_SUCCESS : GetLastError();
  DeleteProcThreadAttributeList(attributes);
  if (created) {
    CloseHandle(process.hThread);
    started.process = UniqueHandle(process.hProcess);
    started.processId = process.dwProcessId;
  }
  return started;
}

}  // namespace kobalist
