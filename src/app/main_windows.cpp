// kobalist.exe: the Win32 window over this platform's adapters (Excel through COM, Edge or
// Chrome through DevTools), all on the one thread that holds COM's apartment.
#include <windows.h>

#include <exception>

#include "app/desktop_program.h"
#include "app/seller_site_base.h"
#include "automation/com/com_apartment.h"
#include "base/text_encoding.h"
#include "window_win32/open_file_chooser.h"
#include "window_win32/win32_form.h"
#include "window_win32/win32_user_prompt.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  kobalist::Win32UserPrompt prompt;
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
