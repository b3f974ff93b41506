#pragma once

#include <string>

#include "run/run_host.h"

namespace kobalist {

// What the window's own commands need of the bindings, beside a run's platform.
class WindowPlatform {
 public:
  virtual ~WindowPlatform() = default;

  // Opens the chosen workbook in a visible spreadsheet application; every failing step
  // passes in silence.
  virtual void BindChosenWorkbook(const std::u16string& path, StatusDisplay& status) = 0;
  // A new browser window on url, never the run's browser; returns when the page has loaded
  // or a step has failed.
  virtual void OpenLinkWindow(const std::u16string& url) = 0;
};

}  // namespace kobalist
