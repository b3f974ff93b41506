/*
 * Builds a whole desktop session under one work directory: browser, office, journal and the form
 * that uses them. The parts are wired together in the constructor, and the browser is closed at
 * the end unless it is to be kept.
 */
#include "demo/desktop_session.h"

#include <unistd.h>

#include <atomic>

#include "base/program_version.h"

namespace kobalist::demo {
namespace {

ChromiumBrowser::Options BrowserOptions(const DesktopSessionOptions& options) {
  ChromiumBrowser::Options browser;
  browser.headless = options.headless;
  browser.profileDir = options.workDir / "browser";
  browser.endWithThisProgram = true;
  return browser;
}

CalcPlatform::Options OfficeOptions(const DesktopSessionOptions& options) {
  // Counts the sessions of this process, atomically so that two threads cannot get the same
  // number. In process 4711 the first pipe ends in "_4711_0" and the next in "_4711_1".
  static std::atomic<int> sessions = 0;
  CalcPlatform::Options office;
  office.headless = options.headless;
  office.profileDir = options.workDir / "office";
  // A pipe of its own, so that neither the user's office nor another session's answers.
  office.pipeName =
      "kobalist_session_" + std::to_string(getpid()) + "_" + std::to_string(sessions++);
  office.endLaunchedOffice = true;
  return office;
}

}  // namespace

// workbooks_ is given measuredCalc_ rather than calc_, so its calls go through the measuring
// wrapper. The form gets user_ twice, for two separate parameters.
DesktopSession::DesktopSession(const DesktopSessionOptions& options)
    : settingsPath_(options.workDir / "kobalist.ini"),
      keepBrowser_(options.keepBrowser),
      journalFolderPath_(options.workDir / "runs"),
      browser_(BrowserOptions(options)),
      calc_(OfficeOptions(options)),
      measuredCalc_(calc_, spreadsheetCalls_),
      user_(browser_),
      workbooks_(measuredCalc_),
      browsers_(browser_, user_),
      runPlatform_(workbooks_, browsers_),
      windowPlatform_(workbooks_, browsers_),
      journalFolder_([folder = journalFolderPath_] { return folder; }),
      journal_(journalFolder_, clock_, kProgramVersion),
      form_(runPlatform_, journal_, windowPlatform_, user_, user_, settingsPath_.u16string(),
            options.sellerSiteBase) {}

DesktopSession::~DesktopSession() {
  if (!keepBrowser_) browser_.QuitBrowser();
}

}  // namespace kobalist::demo
