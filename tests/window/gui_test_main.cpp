#include <gtest/gtest.h>

#include <QApplication>

// The window tests need one application object for the whole binary; listing the tests
// needs none, and runs where no display platform is set.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
