#pragma once

#include <functional>
#include <memory>
#include <string>

#include "automation/browser_binding.h"
#include "automation/browser_factory.h"
#include "automation/spreadsheet_factory.h"
#include "automation/workbook_binding.h"
#include "journal/file_journal_folder.h"
#include "journal/journal_clock.h"
#include "journal/run_journal.h"
#include "program/desktop_run_platform.h"
#include "program/desktop_window_platform.h"
#include "run/user_prompt.h"

namespace kobalist {

// Puts a wrapper around the spreadsheet platform the bindings work through (the demo
// measures every call, tests inject faults); the wrapper forwards to the adapter given,
// which outlives it.
using SpreadsheetWrapping =
    std::function<std::unique_ptr<SpreadsheetPlatform>(SpreadsheetPlatform& adapter)>;

struct DesktopProgramOptions {
  SpreadsheetAdapterOptions spreadsheet;
  BrowserAdapterOptions browser;
  // Empty: the bindings use the adapter as it is.
  SpreadsheetWrapping wrapSpreadsheet;
  // Where the run journals go; empty: UserJournalFolder.
  FileJournalFolder::Lookup journalFolder;
};

// The program's wiring, one for kobalist, its demo and the end-to-end test: this platform's
// spreadsheet and browser adapters (the build links the adapter folders of the platform,
// each with its factory), the workbook and browser bindings over them, the run's and the
// window's platforms over those, and the run journal. No toolkit: a window takes
// runPlatform(), runRecorder() and windowPlatform() along with the prompt.
class DesktopProgram {
 public:
  // prompt: answers the browser binding's login prompt; borrowed, outlives the program.
  DesktopProgram(const DesktopProgramOptions& options, UserPrompt& prompt);
  ~DesktopProgram();
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;

  RunPlatform& runPlatform() { return runPlatform_; }
  RunRecorder& runRecorder() { return journal_; }
  WindowPlatform& windowPlatform() { return windowPlatform_; }
  // The adapters themselves, without the spreadsheet's wrapper.
  SpreadsheetPlatform& spreadsheets() { return *spreadsheets_; }
  BrowserApplication& browsers() { return *browsers_; }

 private:
  std::unique_ptr<SpreadsheetPlatform> spreadsheets_;
  std::unique_ptr<SpreadsheetPlatform> wrappedSpreadsheets_;
  std::unique_ptr<BrowserApplication> browsers_;
  WorkbookBinding workbooks_;
  BrowserBinding browser_;
  DesktopRunPlatform runPlatform_;
  DesktopWindowPlatform windowPlatform_;
  FileJournalFolder journalFolder_;
  SystemJournalClock clock_;
  RunJournal journal_;
};

// The settings file's path for the window (SettingsFilePath), or the empty text when the
// place cannot be told: the window then neither restores nor saves, and still opens.
std::u16string SettingsPathIfKnown();

}  // namespace kobalist
