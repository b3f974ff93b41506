#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "form/form_controller.h"
#include "form/form_view.h"
#include "form/window_platform.h"
#include "run/run_platform.h"
#include "run/run_recorder.h"
#include "run/user_prompt.h"
#include "window_win32/open_file_chooser.h"

namespace kobalist {

// The tool's one window on Windows, of the system's own controls: a FormView of the form
// controller. Geometry is the design's, in twips at the system's DPI; the font is the
// system's message font, made smaller where a caption would not fit its control. Settings are
// restored when it is built and saved when it closes.
class Win32Form : public FormView {
 public:
  // The collaborators are borrowed and must outlive the window.
  Win32Form(RunPlatform& runPlatform, RunRecorder& runRecorder, WindowPlatform& windowPlatform,
            UserPrompt& prompt, OpenFileChooser& chooser, std::u16string settingsPath,
            std::u16string sellerSiteBase);
  ~Win32Form() override;
  Win32Form(const Win32Form&) = delete;
  Win32Form& operator=(const Win32Form&) = delete;

  // The face the windows made from now on use instead of the system's UI font.
  static void SetUiFontFaceForTesting(std::wstring face);

  HWND Handle() const { return window_; }
  // The control of the design name given ("Commandopen", "TextFile", ...); null for none.
  HWND Control(std::u16string_view name) const;

  // Handles one message as the window's loop does: Tab and the arrows move the focus, Enter
  // presses the focused command button.
  void Dispatch(MSG& message);
  // Runs the loop until the window has been closed; gives WM_QUIT's code.
  int RunMessageLoop();

  // SettingsTarget: the outer frame in twips, screen coordinates; minimised or maximised, the
  // frame the window is restored to.
  float Left() const override;
  float Top() const override;
  float Width() const override;
  float Height() const override;
  void SetLeft(float twips) override { saved_.left = Pixels(twips); }
  void SetTop(float twips) override { saved_.top = Pixels(twips); }
  void SetWidth(float twips) override { saved_.width = Pixels(twips); }
  void SetHeight(float twips) override { saved_.height = Pixels(twips); }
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

 private:
  // The outer frame of the window when neither minimised nor maximised, in pixels.
  RECT NormalFrame() const;
  struct SavedPixels {
    std::optional<int> left, top, width, height;
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PathFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls();
  void AddTooltips();
  // The drawn lines in client pixels, one pixel high.
  std::vector<RECT> LinePixels() const;
  // Shape2's box in the window's pixels; its edges lie inside it.
  RECT Shape2Pixels() const;
  // The label's window without the pixels of the lines and of Shape2's edges that cross it.
  void LeaveOutLines(HWND control) const;
  void RestoreFrame();
  void Paint();
  void OnCommand(int id, int notification);
  void OnClose();
  void TakeDrop(HDROP drop);

  // The system's UI font, at the largest size up to its own at which every caption fits its
  // control on one line and every field shows its whole line of text.
  HFONT FittedUiFont() const;
  bool CaptionsFit(HFONT font) const;

  // Twips to pixels at the system's DPI, and back.
  int Pixels(double twips) const;
  float Twips(int pixels) const;
  HWND TextControl(Text which) const;

  OpenFileChooser& chooser_;
  const int dpi_;
  HFONT font_ = nullptr;
  HWND window_ = nullptr;
  std::vector<HWND> controls_;
  WNDPROC pathFieldDefault_ = nullptr;
  // The control that had the focus when the window was last deactivated.
  HWND lastFocus_ = nullptr;
  bool linkBusy_ = false;
  bool closePending_ = false;
  SavedPixels saved_;
  FormController controller_;
};

}  // namespace kobalist
