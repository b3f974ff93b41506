/*
 * Composes a whole desktop program for a test or demo from a few session options. ProgramOptions
 * translates them into folders below workDir, a private office pipe and a hook that logs
 * spreadsheet calls; the constructor then builds program and form over these with one scripted
 * user.
 */
#include "tests/support/desktop/desktop_session.h"

#include <unistd.h>

#include <atomic>

namespace kobalist::demo {
namespace {

DesktopProgramOptions ProgramOptions(const DesktopSessionOptions& options,
                                     const std::filesystem::path& journalFolder,
                                     SpreadsheetCallLog& spreadsheetCalls) {
  static std::atomic<int> sessions = 0;
  DesktopProgramOptions program;
  program.browser.headless = options.headless;
  program.browser.profileDir = options.workDir / "browser";
  program.browser.endWithThisProgram = true;
  program.browser.quitWhenDestroyed = !options.keepBrowser;
  program.spreadsheet.headless = options.headless;
  program.spreadsheet.profileDir = options.workDir / "office";
  // A pipe of its own, so that neither the user's office nor another session's answers.
  program.spreadsheet.channelName =
      "kobalist_session_" + std::to_string(getpid()) + "_" + std::to_string(sessions++);
  program.spreadsheet.endWithThisProgram = true;
  program.wrapSpreadsheet = [&spreadsheetCalls](SpreadsheetPlatform& adapter) {
    return std::make_unique<MeasuredSpreadsheetPlatform>(adapter, spreadsheetCalls);
  };
  program.journalFolder = [journalFolder] { return journalFolder; };
  return program;
}

}  // namespace

// Members are built in declaration order: the call log exists before the options that refer to it,
// and the user before the program and form that borrow it. Destruction runs in reverse, so
// reordering the members can leave dangling references.
DesktopSession::DesktopSession(const DesktopSessionOptions& options)
    : settingsPath_(options.workDir / "kobalist.ini"),
      journalFolderPath_(options.workDir / "runs"),
      programOptions_(ProgramOptions(options, journalFolderPath_, spreadsheetCalls_)),
      program_(programOptions_, user_),
      form_(program_.runPlatform(), program_.runRecorder(), program_.windowPlatform(), user_, user_,
            settingsPath_.u16string(), options.sellerSiteBase) {
  user_.LogInThrough(program_.browsers());
}

DesktopSession::~DesktopSession() = default;

}  // namespace kobalist::demo
