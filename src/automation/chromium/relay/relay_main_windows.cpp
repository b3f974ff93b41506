// kobalist-browser-relay.exe: starts the browser on a DevTools pipe and holds that pipe, so the
// browser and its windows outlive the program; the program of now and any later one reach the
// browser through a named pipe of this user. Its command line (ADDRESS the pipe's full name,
// \\.\pipe\kobalist-browser-<key>) and its answer are relay_command_line.h's; the arguments
// arrive as UTF-16, so paths may hold any character.
//
// It ends when the browser ends (and closes the browser once its last window has closed with
// no program connected), and with --end-with-process when that process ends (tests and the
// demo, whose browsers must not outlive them). The program stops it by closing the browser,
// or by ending this process: the browser quits once its pipe closes, whoever closes it.
//
// It needs no console (the program starts it detached) and answers on the standard output
// handle it was given (STARTF_USESTDHANDLES).
#include <io.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "automation/chromium/relay/browser_pipe_windows.h"
#include "automation/chromium/relay/browser_relay_windows.h"
#include "automation/chromium/relay/relay_command_line.h"
#include "automation/chromium/relay/relay_endpoint_windows.h"
#include "automation/chromium/relay/relay_texts.h"
#include "automation/chromium/windows/piped_browser_process_windows.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "win32/unique_handle.h"
#include "win32/win32_text.h"

namespace {

using kobalist::FromWide;
using kobalist::ToUtf8;
using kobalist::UniqueHandle;
using kobalist::WideFromUtf8;
using kobalist::relay::RelayCommandLine;

// The one line of the answer; standard output is closed after it, so that the reader sees
// its end.
void Answer(const std::string& line) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
  // The C runtime took the same handle as its descriptor 1 at start-up: closing that closes
  // the handle once.
  if (_get_osfhandle(1) == reinterpret_cast<intptr_t>(out)) {
    _close(1);
  } else {
    CloseHandle(out);
  }
}

int Relay(const RelayCommandLine& arguments) {
  UniqueHandle watched;
  if (arguments.endWithProcess) {
    watched = UniqueHandle(OpenProcess(SYNCHRONIZE, FALSE, *arguments.endWithProcess));
    if (!watched.valid()) {
      Answer(kobalist::relay::FailedAnswer(kobalist::relay_texts::WatchedProcessUnavailable(
          *arguments.endWithProcess, ToUtf8(kobalist::SystemErrorText(GetLastError())))));
      return 1;
    }
  }
  auto listener = kobalist::relay::RelayListener::Listen(
      kobalist::relay::RelayAddressAt(WideFromUtf8(arguments.address)));
  if (!listener) {
    Answer(kobalist::relay::kRunningAnswer);
    return 0;
  }
  std::vector<std::wstring> browserArguments;
  for (const std::string& argument : arguments.browserArguments) {
    browserArguments.push_back(WideFromUtf8(argument));
  }
  kobalist::PipedBrowserProcess browser(WideFromUtf8(arguments.browser), browserArguments);
  kobalist::relay::BrowserPipe pipe(browser);
  {
    kobalist::relay::BrowserRelay relay(*listener, pipe, watched.get());
    Answer(kobalist::relay::kReadyAnswer);
    relay.Run();
    // No client may come in while the browser ends; the pipe's name goes with the listener.
    listener.reset();
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // The answer's pipe is the program's, which waits for its end: no child of ours may hold
  // it. The browser inherits no handle of ours but its pipe's ends, yet Wine hands a child
  // the standard handles even so.
  SetHandleInformation(GetStdHandle(STD_OUTPUT_HANDLE), HANDLE_FLAG_INHERIT, 0);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(ToUtf8(FromWide(argv[i])));
  const std::optional<RelayCommandLine> parsed = kobalist::relay::ParseRelayCommandLine(arguments);
  if (!parsed) {
    Answer(kobalist::relay::FailedAnswer(kobalist::relay::RelayUsage("PIPE-NAME")));
    return 2;
  }
  try {
    return Relay(*parsed);
  } catch (const kobalist::OperationFailure& failure) {
    Answer(kobalist::relay::FailedAnswer(failure.what()));
    return 1;
  }
}
