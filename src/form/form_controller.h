#pragma once

#include <string>
#include <vector>

#include "form/form_view.h"
#include "form/window_platform.h"
#include "run/form_state.h"
#include "run/run_host.h"
#include "run/run_platform.h"
#include "run/run_recorder.h"
#include "run/user_prompt.h"

namespace kobalist {

// What the main window does, apart from drawing: the commands of its controls, the
// settings at load and close, and the host of a bulk edit run. A view forwards its
// events here and shows what it is told.
class FormController : public RunHost {
 public:
  // The maker link's page: the tooltip of Label6 and the page its click opens.
  static constexpr char16_t kMakerHomePage[] = u"https://corvane-lab.com/";

  // The collaborators are borrowed and must outlive the controller.
  FormController(FormView& view, RunPlatform& runPlatform, RunRecorder& runRecorder,
                 WindowPlatform& windowPlatform, UserPrompt& prompt, std::u16string settingsPath,
                 std::u16string sellerSiteBase);

  // The Open dialog's file types, in the order offered.
  static std::vector<std::u16string> OpenDialogFilters();

  // The window's Load: the settings restored, then Combo1's list filled.
  void Load();
  // The window's close: the settings saved; a run under way ends at its next stop test
  // and tells no one of its stop.
  void Close();

  // Cmd_henshu: a bulk edit run, unless one is under way.
  void StartRun();
  // CommandStop: the run under way ends at its next stop test.
  void StopRun();
  // Commandopen: a cancelled dialog changes nothing; a chosen file is opened in the
  // spreadsheet application and its path shown in the field.
  void ChooseWorkbook();
  // A drop of files on TextFile: the first becomes the form's file path and the field's text.
  void TakeDroppedFiles(const std::vector<std::u16string>& paths);
  // Label6: the maker's page in a browser window of its own.
  void OpenMakerLink();

  bool Running() const { return running_; }

  // RunHost
  RunOptions CurrentOptions() override;
  void ShowStatus(const std::u16string& text) override;
  void ShowMessage(const std::u16string& text) override;
  void ShowStopMessage(const std::u16string& text) override;
  void ProcessPendingEvents() override;

 private:
  FormView& view_;
  RunPlatform& runPlatform_;
  RunRecorder& runRecorder_;
  WindowPlatform& windowPlatform_;
  UserPrompt& prompt_;
  const std::u16string settingsPath_;
  const std::u16string sellerSiteBase_;

  FormState form_;
  bool running_ = false;
  bool closedDuringRun_ = false;
};

}  // namespace kobalist
