#pragma once

#include "tests/form/form_fakes.h"
#include "tests/run/fake_page_driver.h"
#include "tests/run/fake_row_source.h"
#include "tests/run/fake_run_platform.h"
#include "tests/run/fake_run_recorder.h"
#include "tests/run/scripted_marketplace.h"

namespace kobalist::testing {

// What every test of the main window puts under it, whichever window it drives (the
// controller over a fake view, the Qt window, the Win32 window): a worksheet and a
// marketplace of the test's making, the run's platform over them, a run recorder, the
// message boxes and the window's own commands. A fixture derives from it beside
// ::testing::Test.
class FormDoubles {
 protected:
  FakeRowSource rows_;
  FakePageDriver page_;
  ScriptedMarketplace market_{page_};
  FakeRunPlatform runPlatform_{rows_, page_};
  FakeRunRecorder recorder_;
  RecordingPrompt prompt_;
  RecordingWindowPlatform windowPlatform_;
};

}  // namespace kobalist::testing
