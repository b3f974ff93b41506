#include <QApplication>
#include <QTranslator>

#include "app/seller_site_base.h"
#include "automation/browser_binding.h"
#include "automation/calc/calc_platform.h"
#include "automation/chromium/chromium_browser.h"
#include "automation/desktop_run_platform.h"
#include "automation/workbook_binding.h"
#include "base/operation_failure.h"
#include "base/program_version.h"
#include "journal/file_journal_folder.h"
#include "journal/run_journal.h"
#include "settings/settings_file.h"
#include "window/desktop_window_platform.h"
#include "window/form1.h"
#include "window/qt_file_chooser.h"
#include "window/qt_japanese_translation.h"
#include "window/qt_user_prompt.h"

namespace {

// Without a path the settings are neither restored nor saved, and the window still opens.
std::u16string SettingsPathIfKnown() {
  try {
    return kobalist::SettingsFilePath();
  } catch (const kobalist::OperationFailure&) {
    return {};
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QTranslator qtJapanese;
  kobalist::InstallQtJapanese(qtJapanese);

  kobalist::QtUserPrompt prompt;
  kobalist::QtFileChooser chooser;
  kobalist::ChromiumBrowser browsers;
  kobalist::CalcPlatform spreadsheets;
  kobalist::BrowserBinding browser(browsers, prompt);
  kobalist::WorkbookBinding workbooks(spreadsheets);
  kobalist::DesktopRunPlatform runPlatform(workbooks, browser);
  kobalist::DesktopWindowPlatform windowPlatform(workbooks, browser);
  kobalist::FileJournalFolder journalFolder(kobalist::UserJournalFolder);
  kobalist::SystemJournalClock clock;
  kobalist::RunJournal journal(journalFolder, clock, kobalist::kProgramVersion);

  kobalist::Form1 form(runPlatform, journal, windowPlatform, prompt, chooser, SettingsPathIfKnown(),
                       kobalist::kSellerSiteBase);
  form.show();
  return QApplication::exec();
}
