#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdint>
#include <thread>

#include "tests/window/form1_fixture.h"
#include "tests/window/framed_x_display.h"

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

bool ScreenShowsMagentaAt(const QPoint& point) {
  const QImage pixel =
      QGuiApplication::primaryScreen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage();
  return pixel.pixel(0, 0) == qRgb(255, 0, 255);
}

// The Open dialog as the seller meets it: a real dialog over the window, closed once it is
// on the screen. The window manager takes its frame away in its own time; the office starts
// once it has, and the window has to be whole then without handling an event.
class DialogOverTheWindow : public FileChooser {
 public:
  QWidget* window = nullptr;
  bool shown = false;
  bool gone = false;

  QString ChooseOpenFile(const QStringList&) override {
    QDialog dialog(window);
    dialog.setStyleSheet("background: #ff00ff");
    dialog.setGeometry(window->geometry().adjusted(20, 20, -20, -20));
    std::uint32_t frame = 0;
    QTimer::singleShot(0, &dialog, [&] {
      shown = QTest::qWaitFor([&] { return ScreenShowsMagentaAt(dialog.geometry().center()); });
      frame = FrameAround(dialog.winId());
      dialog.accept();
    });
    dialog.exec();
    gone = FrameLeavesTheScreen(frame, 10000);
    return "/home/seller/出品一覧.xls";
  }
};

// What the screen shows of the widget now.
QImage OnScreen(const QWidget& widget) {
  const QRect inside(widget.mapToGlobal(QPoint(0, 0)), widget.size());
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, inside.x(), inside.y(), inside.width(), inside.height())
      .toImage();
}

// The share of pixels in which two pictures of the same size differ.
double DifferingShare(const QImage& a, const QImage& b) {
  const QImage left = a.convertToFormat(QImage::Format_RGB32);
  const QImage right = b.convertToFormat(QImage::Format_RGB32);
  if (left.size() != right.size()) return 1;
  int differing = 0;
  for (int y = 0; y < left.height(); ++y) {
    for (int x = 0; x < left.width(); ++x) differing += left.pixel(x, y) != right.pixel(x, y);
  }
  return static_cast<double>(differing) / (left.width() * left.height());
}

TEST_F(Form1FrameTest, WhileTheOfficeStartsAfterTheOpenDialogTheWholeWindowIsShown) {
  DialogOverTheWindow dialog;
  Form1 framed(runPlatform_, recorder_, windowPlatform_, prompt_, dialog, SettingsPath(),
               ScriptedMarketplace::kBase);
  dialog.window = &framed;
  framed.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&framed));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !framed.windowHandle()->frameMargins().isNull(); }));

  double stale = 1;
  windowPlatform_.onBind = [&](StatusDisplay& status) {
    status.ShowStatus(u"Excelファイルを起動中・・・");
    // The office takes seconds to start, and no window event is handled meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    stale = DifferingShare(OnScreen(framed), framed.grab().toImage());
  };
  QTest::mouseClick(framed.findChild<QPushButton*>("Commandopen"), Qt::LeftButton);
  ASSERT_TRUE(dialog.shown) << "the dialog never showed";
  ASSERT_TRUE(dialog.gone) << "the window manager kept the dialog's frame on the screen";
  ASSERT_EQ(windowPlatform_.boundWorkbooks.size(), 1u);
  EXPECT_LT(stale, 0.01) << "the screen shows what the dialog left";
}

TEST_F(Form1FrameTest, WhileTheOfficeStartsWithNoDialogBeforeItsStatusIsShown) {
  chooser_.choice = "/home/seller/出品一覧.xls";
  auto form = OpenFramedWindow();
  auto* status = Child<QLabel>(*form, "Label1");
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return DifferingShare(OnScreen(*form), form->grab().toImage()) < 0.01;
  })) << "the window never showed whole";

  double stale = 1;
  windowPlatform_.onBind = [&](StatusDisplay& display) {
    display.ShowStatus(u"Excelファイルを起動中・・・");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stale = DifferingShare(OnScreen(*status), form->grab(status->geometry()).toImage());
  };
  QTest::mouseClick(Child<QPushButton>(*form, "Commandopen"), Qt::LeftButton);
  ASSERT_EQ(windowPlatform_.boundWorkbooks.size(), 1u);
  EXPECT_LT(stale, 0.01) << "the screen shows the status of before";
}

}  // namespace
}  // namespace kobalist::testing
