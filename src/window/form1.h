#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "form/form_controller.h"
#include "form/form_view.h"
#include "form/window_platform.h"
#include "run/run_host.h"
#include "run/run_platform.h"
#include "run/run_recorder.h"
#include "run/user_prompt.h"
#include "window/file_chooser.h"
#include "window/restored_frame.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kobalist {

class ClickableLabel;
class GreyableCheckBox;
class PathField;

// The tool's one window on Qt: the inputs of a bulk edit run, the commands that choose the
// workbook, start a run and stop it, the status label and the maker link. What they do is
// the form controller's; the window draws and forwards its events. Its settings are
// restored when it is built and saved when it closes. Every control carries its design name
// as object name.
class Form1 : public QWidget, public FormView {
  Q_OBJECT

 public:
  // The collaborators are borrowed and must outlive the window.
  Form1(RunPlatform& runPlatform, RunRecorder& runRecorder, WindowPlatform& windowPlatform,
        UserPrompt& prompt, FileChooser& chooser, std::u16string settingsPath,
        std::u16string sellerSiteBase, QWidget* parent = nullptr);
  ~Form1() override;

  // The maker link's page: the tooltip of Label6 and the page its click opens.
  static constexpr const char16_t* kMakerHomePage = FormController::kMakerHomePage;

  // The host the window's runs report to.
  RunHost& Host() { return controller_; }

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

  // FormView
  int16_t Check2State() const override;
  void FillKeyList(const std::vector<std::u16string>& items) override;
  void RepaintNow() override;
  void ShowLinkBusy(bool busy) override;
  std::u16string ChooseOpenFile(const std::vector<std::u16string>& filters) override;
  void ProcessPendingEvents() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Sees every window of the program hidden: a dialog gone from over this one.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectEvents();

  // The line edit behind one of the five settings texts kept in a text field.
  QLineEdit* TextField(Text which) const;

  FileChooser& chooser_;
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
  // A window closed over this one may have left its picture here until the next event pass;
  // only a repaint of the whole window clears it. Before the first click the window has been
  // painted whole by the event loop.
  bool wholeRepaintOwed_ = false;
  FormController controller_;
};

}  // namespace kobalist
