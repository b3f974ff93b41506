#pragma once

#include <filesystem>
#include <string>

#include "program/desktop_program.h"
#include "tests/support/desktop/measured_spreadsheet.h"
#include "tests/support/desktop/scripted_user.h"
#include "window/form1.h"

namespace kobalist::demo {

struct DesktopSessionOptions {
  std::u16string sellerSiteBase;
  // Holds the session's own browser and office profiles, its settings file and its run
  // journals (runs/).
  std::filesystem::path workDir;
  // Browser and office without windows.
  bool headless = false;
  // The browser stays after the session, with its windows, as the program leaves it for
  // its next start; it still ends with this process.
  bool keepBrowser = false;
};

// The program as the seller meets it: Form1 over the program's own composition
// (DesktopProgram, the platform's real adapters), with a scripted user at the prompts and
// the Open dialog. Browser and office get profiles of their own under workDir and end with
// the session (the browser at the latest with this process); nothing of the user's is
// touched. A session on the workDir of an earlier one that kept its browser attaches to
// that browser. Every call into the spreadsheet is logged with its latency, for the
// benchmarks. Needs a QApplication.
class DesktopSession {
 public:
  explicit DesktopSession(const DesktopSessionOptions& options);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  Form1& form() { return form_; }
  ScriptedUser& user() { return user_; }
  DesktopProgram& program() { return program_; }
  // What the session asked of the adapters, for test support that reaches the same office.
  const DesktopProgramOptions& programOptions() const { return programOptions_; }
  SpreadsheetCallLog& spreadsheetCalls() { return spreadsheetCalls_; }
  const std::filesystem::path& SettingsPath() const { return settingsPath_; }
  // The folder of the session's run journals.
  const std::filesystem::path& JournalFolderPath() const { return journalFolderPath_; }

 private:
  const std::filesystem::path settingsPath_;
  const std::filesystem::path journalFolderPath_;
  SpreadsheetCallLog spreadsheetCalls_;
  const DesktopProgramOptions programOptions_;
  ScriptedUser user_;
  DesktopProgram program_;
  Form1 form_;
};

}  // namespace kobalist::demo
