// kobalist.exe: the Win32 window over this platform's adapters (Excel through COM, Edge or
// Chrome through DevTools), all on the one thread that holds COM's apartment.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <exception>
#include <string>
#include <vector>

#include "app/seller_site_base.h"
#include "automation/com/com_apartment.h"
#include "base/text_encoding.h"
#include "program/command_line.h"
#include "program/desktop_program.h"
#include "win32/win32_text.h"
#include "window_win32/open_file_chooser.h"
#include "window_win32/win32_form.h"
#include "window_win32/win32_user_prompt.h"

namespace {

// The program's arguments, without its name, in UTF-8.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i)
    arguments.push_back(kobalist::ToUtf8(kobalist::FromWide(words[i])));
  LocalFree(words);
  return arguments;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  kobalist::Win32UserPrompt prompt;
  // A program without a console answers its options in a message box.
  switch (kobalist::ReadCommandLine(Arguments())) {
    case kobalist::CommandLineRequest::kHelp:
      prompt.ShowMessage(kobalist::FromUtf8(kobalist::UsageText()));
      return 0;
    case kobalist::CommandLineRequest::kVersion:
      prompt.ShowMessage(kobalist::FromUtf8(kobalist::VersionText()));
      return 0;
    case kobalist::CommandLineRequest::kUnknownOption:
      prompt.ShowMessage(kobalist::FromUtf8(kobalist::UsageText()));
      return 2;
    case kobalist::CommandLineRequest::kRun:
      break;
  }
  try {
    // Made first and dropped last: every Excel object lives inside the apartment.
    const kobalist::com::ComApartment apartment;
    kobalist::Win32OpenFileChooser chooser;
    kobalist::DesktopProgram program({}, prompt);
    kobalist::Win32Form form(program.runPlatform(), program.runRecorder(), program.windowPlatform(),
                             prompt, chooser, kobalist::SettingsPathIfKnown(),
                             kobalist::kSellerSiteBase);
    prompt.SetOwner(form.Handle());
    const int status = form.RunMessageLoop();
    prompt.SetOwner(nullptr);
    return status;
  } catch (const std::exception& failure) {
    // Without a window there is nowhere else to say why the program ends.
    prompt.SetOwner(nullptr);
    prompt.ShowMessage(kobalist::FromUtf8(failure.what()));
    return 1;
  }
}
