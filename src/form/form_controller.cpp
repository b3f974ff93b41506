#include "form/form_controller.h"

#include <exception>
#include <utility>

#include "form/window_texts.h"
#include "run/bulk_edit_run.h"
#include "run/run_texts.h"
#include "settings/settings_lists.h"

namespace kobalist {

FormController::FormController(FormView& view, RunPlatform& runPlatform, RunRecorder& runRecorder,
                               WindowPlatform& windowPlatform, UserPrompt& prompt,
                               std::u16string settingsPath, std::u16string sellerSiteBase)
    : view_(view),
      runPlatform_(runPlatform),
      runRecorder_(runRecorder),
      windowPlatform_(windowPlatform),
      prompt_(prompt),
      settingsPath_(std::move(settingsPath)),
      sellerSiteBase_(std::move(sellerSiteBase)) {}

std::vector<std::u16string> FormController::OpenDialogFilters() {
  return {window_texts::kExcelFilesFilter, window_texts::kCsvFilesFilter};
}

void FormController::Load() {
  RestoreSettings(view_, settingsPath_);
  view_.FillKeyList({run_texts::kExhibitIdKey, run_texts::kSkuKey});
}

// Settings are saved first, whether or not a run is under way. Nothing here waits for the run to
// end.
void FormController::Close() {
  SaveSettings(view_, settingsPath_);
  if (running_) {
    // The run ends at its next stop test; the program ends once it has returned.
    closedDuringRun_ = true;
    form_.keepRunning = false;
  }
}

void FormController::StartRun() {
  // A start that arrives through events handled during a run is ignored, so runs do not nest.
  if (running_) return;
  running_ = true;
  // Clears the flag on every way out, an exception from the run included; otherwise later starts
  // would be ignored.
  struct ClearOnExit {
    bool& flag;
    ~ClearOnExit() { flag = false; }
  } clear{running_};
  BulkEditRun(*this, runPlatform_, form_, runRecorder_, sellerSiteBase_).Run();
}

// Only lowers the flag; the run goes on until it next tests it.
void FormController::StopRun() { form_.keepRunning = false; }

void FormController::ChooseWorkbook() {
  const std::u16string path = view_.ChooseOpenFile(OpenDialogFilters());
  // An empty path means no file was chosen, and the field keeps its text.
  if (path.empty()) return;
  try {
    windowPlatform_.BindChosenWorkbook(path, *this);
  } catch (const std::exception&) {
    // The choice stands even when the workbook could not be opened: the run binds again.
  }
  // CurrentOptions takes the workbook path from this field, so setting it is what makes the choice
  // count for a run.
  view_.SetText(SettingsTarget::Text::kExeFile, path);
}

void FormController::TakeDroppedFiles(const std::vector<std::u16string>& paths) {
  // A drop whose first entry names no file (an address dragged from a browser) is refused.
  if (paths.empty() || paths.front().empty()) return;
  view_.SetText(SettingsTarget::Text::kExeFile, paths.front());
}

void FormController::OpenMakerLink() {
  view_.ShowLinkBusy(true);
  ShowStatus(run_texts::kStartingBrowserStatus);
  try {
    windowPlatform_.OpenLinkWindow(kMakerHomePage);
  } catch (const std::exception&) {
    // The link is a convenience: a browser that cannot open the page leaves the tool as it was.
  }
  view_.ShowLinkBusy(false);
  ShowStatus(u"");
}

// Reads the view afresh at each call. Row numbers and undercut values are passed on as typed,
// without being parsed or checked here.
RunOptions FormController::CurrentOptions() {
  using Text = SettingsTarget::Text;
  RunOptions options;
  options.workbookPath = view_.GetText(Text::kExeFile);
  options.startRowText = view_.GetText(Text::kKaisi);
  options.finalRowText = view_.GetText(Text::kSaishu);
  options.keyKind = SearchKeyKindFromText(view_.GetText(Text::kCombo1));
  options.cancelZeroStock = view_.Check1() == 1;
  // Any state other than 0 counts as set, whereas the first check box has to be exactly 1.
  options.keepStock = view_.Check2State() != 0;
  options.undercutThresholdText = view_.GetText(Text::kKugurisagaku);
  options.undercutAmountText = view_.GetText(Text::kKugurichi);
  return options;
}

void FormController::ShowStatus(const std::u16string& text) {
  view_.SetText(SettingsTarget::Text::kLabel1, text);
  // Repaints at once, because the caller may go on to block this thread, as OpenMakerLink does
  // while the page loads, and the text would not appear until afterwards.
  view_.RepaintNow();
}

void FormController::ShowMessage(const std::u16string& text) { prompt_.ShowMessage(text); }

void FormController::ShowStopMessage(const std::u16string& text) {
  // After a close during the run the answer to the stop would land in no window.
  if (!closedDuringRun_) prompt_.ShowMessage(text);
}

void FormController::ProcessPendingEvents() {
  view_.ProcessPendingEvents();
  // Lowers the flag again after a close, so the stop holds even if keepRunning was raised since
  // Close lowered it.
  if (closedDuringRun_) form_.keepRunning = false;
}

}  // namespace kobalist
