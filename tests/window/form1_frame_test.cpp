#include <QApplication>
#include <QWindow>

#include "tests/window/form1_fixture.h"

namespace kobalist::testing {
namespace {

class Form1FrameTest : public Form1Test {
 protected:
  // The window manager frames a window only after it is shown.
  std::unique_ptr<Form1> OpenFramedWindow() {
    auto form = OpenWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->windowHandle()->frameMargins().isNull(); }))
        << "the window manager did not frame the window";
    return form;
  }
};

TEST_F(Form1FrameTest, TheSavedFrameComesBackExactlyAtEveryStart) {
  auto form = OpenFramedWindow();
  EXPECT_EQ(form->geometry(), QRect(12, 30, 386, 365));
  form->move(100, 80);
  form->resize(500, 400);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().topLeft() == QPoint(100, 80); }));
  const QRect outer = form->frameGeometry();
  form->close();

  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    form = OpenFramedWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry() == outer; }))
        << "frame at " << ::testing::PrintToString(form->frameGeometry()) << ", saved "
        << ::testing::PrintToString(outer);
    form->close();
  }
}

}  // namespace
}  // namespace kobalist::testing
