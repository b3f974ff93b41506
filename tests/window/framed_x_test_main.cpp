#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/window/framed_x_display.h"

// These window tests run on a private X server of their own with a window manager, so the
// window gets a real frame; listing them needs neither.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  kobalist::testing::FramedXDisplay display;
  setenv("DISPLAY", display.Name().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
