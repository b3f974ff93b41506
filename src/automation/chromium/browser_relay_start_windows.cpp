#include <windows.h>

#include <algorithm>

#include "automation/chromium/browser_relay_client.h"
#include "automation/chromium/browser_relay_start.h"
#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/file_stream_windows.h"
#include "automation/chromium/relay/relay_endpoint_windows.h"
#include "automation/chromium/relay/relay_texts.h"
#include "automation/chromium/windows/inheriting_process_windows.h"
#include "base/text_encoding.h"
#include "win32/module_path.h"
#include "win32/unique_handle.h"
#include "win32/win32_text.h"

namespace kobalist {
namespace {

// How often the relay's answer pipe is looked at: an anonymous pipe has no wait with a
// time limit.
constexpr DWORD kAnswerPollMilliseconds = 10;

std::string ErrorText(DWORD error) { return ToUtf8(SystemErrorText(error)); }

[[noreturn]] void FailStarting(DWORD error) {
  throw ChromiumFailure(FailureKind::kSystemRefused, relay_texts::kRelayNotStarted,
                        ErrorText(error));
}

// Starts the relay with no console, in a process group of its own (out of reach of our
// console's Ctrl+C) and out of our job where the job lets it go, so that it outlives this
// program; it inherits the answer pipe's write end and nothing else.
void StartRelay(const std::vector<std::string>& command, HANDLE answerWrite) {
  std::vector<std::wstring> arguments;
  arguments.reserve(command.size());
  for (const std::string& argument : command) arguments.push_back(WideFromUtf8(argument));
  STARTUPINFOEXW startup{};
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = nullptr;
  startup.StartupInfo.hStdOutput = answerWrite;
  startup.StartupInfo.hStdError = nullptr;
  constexpr DWORD kDetached = DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP;
  StartedProcess started = StartInheritingOnly(arguments.front(), arguments, {answerWrite}, startup,
                                               kDetached | CREATE_BREAKAWAY_FROM_JOB);
  if (started.error == ERROR_ACCESS_DENIED) {
    // A job that allows no breakaway: the relay then ends with the job.
    started = StartInheritingOnly(arguments.front(), arguments, {answerWrite}, startup, kDetached);
  }
  if (!started.process.valid()) FailStarting(started.error);
}

}  // namespace

std::string RelayExecutable() {
  const std::wstring folder = ThisProgramFolder();
  if (folder.empty()) {
    throw ChromiumFailure(FailureKind::kApplicationUnavailable, relay_texts::kRelayNotFound,
                          relay_texts::ProgramPlaceUnknown(ErrorText(GetLastError())));
  }
  return ToUtf8(FromWide(folder + L"kobalist-browser-relay.exe"));
}

namespace relay_start {

std::string RelayAddressFor(const std::string& profileDir) {
  return ToUtf8(FromWide(relay::RelayAddressForProfile(profileDir).pipeName));
}

std::optional<RelayStream> ConnectToRelayAt(const std::string& address) {
  auto peer = relay::ConnectToRelay(relay::RelayAddressAt(WideFromUtf8(address)));
  if (!peer) return std::nullopt;
  return RelayStream{std::make_unique<WindowsFileStream>(peer->pipe.release()),
                     static_cast<pid_t>(peer->relayPid)};
}

void CheckRelayProgram(const std::string& program) {
  if (GetFileAttributesW(WideFromUtf8(program).c_str()) == INVALID_FILE_ATTRIBUTES) {
    throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                          relay_texts::RelayProgramMissing(program), ErrorText(GetLastError()));
  }
}

std::optional<std::string> StartRelayForAnswer(const std::vector<std::string>& command,
                                               std::chrono::milliseconds timeout) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) FailStarting(GetLastError());
  UniqueHandle answerRead(readEnd);
  UniqueHandle answerWrite(writeEnd);
  if (!SetHandleInformation(answerRead.get(), HANDLE_FLAG_INHERIT, 0)) {
    FailStarting(GetLastError());
  }
  StartRelay(command, answerWrite.get());
  // From now on the relay holds the write end alone: its end, or its closing the answer,
  // breaks the pipe.
  answerWrite.Reset();

  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (line.find('\n') == std::string::npos) {
    DWORD available = 0;
    if (!PeekNamedPipe(answerRead.get(), nullptr, 0, nullptr, &available, nullptr)) break;
    if (available == 0) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      Sleep(kAnswerPollMilliseconds);
      continue;
    }
    char buffer[512];
    DWORD count = 0;
    if (!ReadFile(answerRead.get(), buffer, std::min<DWORD>(available, sizeof buffer), &count,
                  nullptr) ||
        count == 0) {
      break;
    }
    line.append(buffer, count);
  }
  line.erase(std::min(line.find('\n'), line.size()));
  if (line.ends_with('\r')) line.pop_back();
  return line;
}

pid_t ThisProcessId() { return static_cast<pid_t>(GetCurrentProcessId()); }

}  // namespace relay_start
}  // namespace kobalist
