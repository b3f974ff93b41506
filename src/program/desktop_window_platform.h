/*
 * Forwards the window's two commands to the bindings it is given, which in DesktopProgram are the
 * same objects the run uses.
 */
#pragma once

#include "automation/browser_binding.h"
#include "automation/workbook_binding.h"
#include "form/window_platform.h"

namespace kobalist {

// The window's commands on the real bindings.
class DesktopWindowPlatform : public WindowPlatform {
 public:
  DesktopWindowPlatform(WorkbookBinding& workbooks, BrowserBinding& browser)
      : workbooks_(workbooks), browser_(browser) {}

  void BindChosenWorkbook(const std::u16string& path, StatusDisplay& status) override {
    workbooks_.BindChosenWorkbook(path, status);
  }
  void OpenLinkWindow(const std::u16string& url) override { browser_.OpenLinkWindow(url); }

 private:
  // Borrowed; DesktopProgram declares both bindings before this object, so they are destroyed
  // after it.
  WorkbookBinding& workbooks_;
  BrowserBinding& browser_;
};

}  // namespace kobalist
