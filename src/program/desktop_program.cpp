/*
 * Builds the program's objects in one constructor, from the platform adapters through the bindings
 * to the run's and the window's platforms, and fills in the optional parts left empty. The run and
 * the window share one workbook binding and one browser binding.
 */
#include "program/desktop_program.h"

#include "base/operation_failure.h"
#include "base/program_version.h"
#include "settings/settings_file.h"

namespace kobalist {
namespace {

std::unique_ptr<SpreadsheetPlatform> Wrapped(const SpreadsheetWrapping& wrap,
                                             SpreadsheetPlatform& adapter) {
  return wrap ? wrap(adapter) : nullptr;
}

FileJournalFolder::Lookup JournalFolderLookup(const FileJournalFolder::Lookup& lookup) {
  return lookup ? lookup : FileJournalFolder::Lookup(UserJournalFolder);
}

}  // namespace

// Members are initialised in the order the class declares them, and later ones keep references to
// earlier ones, so that order must hold. With a wrapper, workbooks_ works through it; a null
// wrapper leaves the adapter itself.
DesktopProgram::DesktopProgram(const DesktopProgramOptions& options, UserPrompt& prompt)
    : spreadsheets_(MakeSpreadsheetPlatform(options.spreadsheet)),
      wrappedSpreadsheets_(Wrapped(options.wrapSpreadsheet, *spreadsheets_)),
      browsers_(MakeBrowserApplication(options.browser)),
      workbooks_(wrappedSpreadsheets_ ? *wrappedSpreadsheets_ : *spreadsheets_),
      browser_(*browsers_, prompt),
      runPlatform_(workbooks_, browser_),
      windowPlatform_(workbooks_, browser_),
      journalFolder_(JournalFolderLookup(options.journalFolder)),
      journal_(journalFolder_, clock_, kProgramVersion) {}

DesktopProgram::~DesktopProgram() = default;

std::u16string SettingsPathIfKnown() {
  try {
    return SettingsFilePath();
  } catch (const OperationFailure&) {
    // Only an OperationFailure becomes the empty path; other exceptions pass on.
    return {};
  }
}

}  // namespace kobalist
