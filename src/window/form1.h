#pragma once

#include <QWidget>
#include <string>

#include "automation/user_prompt.h"
#include "automation/window_platform.h"
#include "run/form_state.h"
#include "run/run_host.h"
#include "run/run_platform.h"
#include "run/run_recorder.h"
#include "settings/settings_target.h"
#include "window/file_chooser.h"
#include "window/restored_frame.h"
#include "window/workbook_selection.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kobalist {

class ClickableLabel;
class GreyableCheckBox;
class PathField;

// The tool's one window: the inputs of a bulk edit run, the commands that choose the
// workbook, start a run and stop it, the status label and the maker link. Its settings
// are restored when it is built and saved when it closes. Every control carries its
// design name as object name.
class Form1 : public QWidget, public RunHost, public SettingsTarget {
  Q_OBJECT

 public:
  // The collaborators are borrowed and must outlive the window.
  Form1(RunPlatform& runPlatform, RunRecorder& runRecorder, WindowPlatform& windowPlatform,
        UserPrompt& prompt, FileChooser& chooser, std::u16string settingsPath,
        std::u16string sellerSiteBase, QWidget* parent = nullptr);
  ~Form1() override;

  // The maker link's page: the tooltip of Label6 and the page its click opens.
  static constexpr char16_t kMakerHomePage[] = u"https://corvane-lab.com/";

  // RunHost
  RunOptions CurrentOptions() override;
  void ShowStatus(const std::u16string& text) override;
  void ShowMessage(const std::u16string& text) override;
  void ShowStopMessage(const std::u16string& text) override;
  void ProcessPendingEvents() override;

  // SettingsTarget: the outer frame in twips, screen coordinates.
  float Left() const override;
  float Top() const override;
  float Width() const override;
  float Height() const override;
  void SetLeft(float twips) override;
  void SetTop(float twips) override;
  void SetWidth(float twips) override;
  void SetHeight(float twips) override;
  std::u16string GetText(Text which) const override;
  void SetText(Text which, const std::u16string& text) override;
  int16_t Check1() const override;
  void SetCheck1(int16_t state) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ConnectEvents();
  void Load();

  void RepaintWithoutAnEventPass();

  void StartRun();
  void StopRun();
  void OpenMakerLink();

  // The line edit behind one of the five settings texts kept in a text field.
  QLineEdit* TextField(Text which) const;

  RunPlatform& runPlatform_;
  RunRecorder& runRecorder_;
  WindowPlatform& windowPlatform_;
  UserPrompt& prompt_;
  const std::u16string settingsPath_;
  const std::u16string sellerSiteBase_;

  FormState form_;
  bool running_ = false;
  bool closedDuringRun_ = false;

  RestoredFrame restoredFrame_;

  // The controls under their design names, children of the window.
  struct Controls {
    QPushButton* Commandopen;
    QPushButton* Cmd_henshu;
    QPushButton* CommandStop;
    QLabel* Label8;
    PathField* TextFile;
    QFrame* Line3;
    QLabel* Label7;
    QComboBox* Combo1;
    QLabel* Label_kugurisagaku;
    QLineEdit* Text_kugurisagaku;
    GreyableCheckBox* Check1;
    QLabel* Label_kugurichi;
    QLineEdit* Text_kugurichi;
    GreyableCheckBox* Check2;
    QFrame* Line1;
    QFrame* Shape2;
    QLabel* Label2;
    QLineEdit* TextKaisi;
    QLabel* Label3;
    QLineEdit* TextSaishu;
    QLabel* Label1;
    QFrame* Line2;
    ClickableLabel* Label6;
  };
  static Controls BuildControls(QWidget& window);

  Controls ui_;
  WorkbookSelection selection_;
};

}  // namespace kobalist
