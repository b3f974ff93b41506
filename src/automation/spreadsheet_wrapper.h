#pragma once

#include <functional>
#include <memory>

#include "automation/spreadsheet_port.h"

namespace kobalist {

// Forwards every call of the spreadsheet port to another platform, and hands out objects
// that forward theirs the same way. A wrapper (the demo's measurements, a test's injected
// faults) derives from it and overrides Around, the one place every call of the platform
// and of each object it handed out passes through. The inner platform is borrowed; the
// wrapper outlives every object it hands out.
class SpreadsheetPlatformWrapper : public SpreadsheetPlatform {
 public:
  explicit SpreadsheetPlatformWrapper(SpreadsheetPlatform& inner) : inner_(inner) {}

  std::unique_ptr<SpreadsheetApplication> Attach() override;
  std::unique_ptr<SpreadsheetApplication> Launch() override;

  // Runs call, the forwarding of the port member named by operation ("Attach",
  // "ReadValue", ...). This one just runs it; a wrapper may time it, refuse it or fail it.
  virtual void Around(const char* /*operation*/, const std::function<void()>& call) { call(); }

 private:
  SpreadsheetPlatform& inner_;
};

}  // namespace kobalist
