/*
 * Holds the main window to a design table written out here in twips, independent of the window's
 * own tables. The helpers turn a table row into the pixel rectangle and caption that a real widget
 * is compared with, at opening and again after resizing. Further tests open a fresh window each to
 * check colours, tab order and the Enter keys, and the last one saves a picture of the filled
 * window. The icon test needs no window and reads single pixels of the drawn image.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <stdexcept>
#include <string_view>

#include "icon/window_icon.h"
#include "tests/window/form1_fixture.h"

namespace kobalist::testing {
namespace {

// One control's expected state. The name is the Qt object name by which Child finds the widget, so
// it has to match exactly.
struct ControlCase {
  const char* name;
  const char16_t* caption;       // nullptr: no caption to check
  int left, top, width, height;  // twips
  const char16_t* toolTip;
};

// Captions of the fields and the box are checked separately: the settings replace them.
constexpr ControlCase kControls[] = {
    {"Commandopen", u"ファイルを指定", 240, 360, 1575, 615, u"Excelファイルを指定してください"},
    {"Cmd_henshu", u"一括編集開始", 2040, 360, 1575, 615, u""},
    {"CommandStop", u"停止", 3840, 360, 1095, 615, u"データ取得を停止します"},
    {"Label8", u"Excelﾌｧｲﾙ:", 240, 1200, 975, 255, u""},
    {"TextFile", nullptr, 1200, 1200, 4215, 270, u"ここにドラッグ＆ドロップ可能"},
    {"Label7", u"対象コード：", 240, 1920, 1095, 255, u""},
    {"Combo1", nullptr, 1200, 1920, 1215, 300, u""},
    {"Label_kugurisagaku", u"クグリ値差額：", 3120, 1920, 1215, 255, u""},
    {"Text_kugurisagaku", nullptr, 4320, 1920, 1095, 270, u""},
    {"Check1", u"在庫０商品を出品取消", 240, 2400, 2175, 255, u""},
    {"Label_kugurichi", u"クグリ値：", 3480, 2400, 855, 255, u""},
    {"Text_kugurichi", nullptr, 4320, 2400, 1095, 270, u""},
    {"Check2", u"在庫数を変更しない", 240, 2640, 2175, 375, u""},
    {"Shape2", nullptr, 3360, 3360, 2175, 975, u""},
    {"Label2", u"開始行：", 3480, 3480, 975, 375, u""},
    {"TextKaisi", nullptr, 4200, 3480, 1215, 285, u""},
    {"Label3", u"最終行：", 3480, 3960, 975, 375, u""},
    {"TextSaishu", nullptr, 4200, 3960, 1215, 315, u""},
    {"Label1", nullptr, 360, 4560, 2535, 375, u""},
    {"Label6", u"corvane-lab", 4560, 5040, 1095, 255, Form1::kMakerHomePage},
    // Lines: from their left end to their right end inclusive, one pixel thick.
    {"Line3", nullptr, 120, 1680, 5535, 15, u""},
    {"Line1", nullptr, 120, 3120, 5535, 15, u""},
    {"Line2", nullptr, 120, 4920, 5535, 15, u""},
};

// Fifteen twips make one pixel. Commandopen's 240, 360, 1575, 615 become 16, 24, 105, 41, and a
// line's thickness of 15 becomes 1. Integer division loses nothing as long as table entries are
// multiples of 15, which a new row has to keep.
QRect DesignRect(const ControlCase& control) {
  return QRect(control.left / 15, control.top / 15, control.width / 15, control.height / 15);
}

// Throws for an unknown name, so that a misspelt one fails the test instead of yielding an empty
// rectangle. TextKaisi gives 280, 232, 81, 19, whose center (320, 241) also lies inside Shape2.
QRect DesignRectOf(std::string_view name) {
  for (const ControlCase& control : kControls) {
    if (control.name == name) return DesignRect(control);
  }
  throw std::invalid_argument("no such control");
}

// Gives an empty text for widgets that are neither button nor label, so a table row for a field or
// a frame needs nullptr as its caption.
QString CaptionOf(const QWidget& widget) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  return QString();
}

TEST_F(Form1Test, EveryControlStandsAtItsDesignPlaceWithItsCaptionAndTooltip) {
  auto form = OpenWindow();
  for (const ControlCase& control : kControls) {
    SCOPED_TRACE(control.name);
    auto* widget = Child<QWidget>(*form, control.name);
    // Stops the test before the pointer is used; Child has already reported the missing name.
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), DesignRect(control));
    // A widget without a tooltip returns a null QString, which compares equal to the table's empty
    // text.
    EXPECT_EQ(widget->toolTip(), QString::fromUtf16(control.toolTip));
    if (control.caption != nullptr) {
      EXPECT_EQ(CaptionOf(*widget), QString::fromUtf16(control.caption));
    }
    // Qt reports a child visible only once its window is shown, so this relies on OpenWindow
    // having called show.
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->isEnabled());
  }
  EXPECT_EQ(form->windowTitle(), "Kobalist");
}

TEST_F(Form1Test, ControlsKeepTheirPlacesWhenTheWindowIsResized) {
  auto form = OpenWindow();
  // The first size is smaller than the design, whose lines reach x = 377, and the second is
  // larger. A layout that moved or stretched controls would show up in one or the other.
  for (const QSize size : {QSize(200, 150), QSize(900, 700)}) {
    form->resize(size);
    QApplication::processEvents();
    // Also fails if a minimum size keeps the window from shrinking to 200x150.
    EXPECT_EQ(form->size(), size);
    for (const ControlCase& control : kControls) {
      EXPECT_EQ(Child<QWidget>(*form, control.name)->geometry(), DesignRect(control))
          << control.name << " at " << size.width() << "x" << size.height();
    }
  }
}

TEST_F(Form1Test, ColoursPointerAndAlignmentFollowTheDesign) {
  auto form = OpenWindow();
  // Line and frame colours are compared with the window's own palette, so the test holds under
  // whatever colour scheme the system uses. The link's blue is a fixed colour.
  const QPalette system = form->palette();
  for (const char* line : {"Line1", "Line2", "Line3"}) {
    auto* frame = Child<QFrame>(*form, line);
    EXPECT_EQ(frame->frameShape(), QFrame::HLine) << line;
    EXPECT_EQ(frame->palette().color(QPalette::WindowText), system.color(QPalette::Dark)) << line;
  }
  auto* shape = Child<QFrame>(*form, "Shape2");
  EXPECT_EQ(shape->frameShape(), QFrame::Box);
  EXPECT_EQ(shape->palette().color(QPalette::WindowText), system.color(QPalette::Shadow));
  // Beneath the row fields it frames, so clicks reach them.
  EXPECT_EQ(form->childAt(DesignRectOf("TextKaisi").center()), Child<QWidget>(*form, "TextKaisi"));

  auto* link = Child<QLabel>(*form, "Label6");
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(link->cursor().shape(), Qt::WhatsThisCursor);
  for (const char* rowField : {"TextKaisi", "TextSaishu"}) {
    // Tests the one flag, since the alignment value also carries the vertical part.
    EXPECT_TRUE(Child<QLineEdit>(*form, rowField)->alignment() & Qt::AlignRight) << rowField;
  }
  EXPECT_TRUE(Child<QComboBox>(*form, "Combo1")->isEditable());
}

TEST_F(Form1Test, TheFocusStartsOnCommandopenAndTabFollowsTheDesignOrder) {
  auto form = OpenWindow();
  form->activateWindow();
  // Only an active window has a focus widget; without the wait, focusWidget could still be null in
  // the loop.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // Commandopen stands at both ends: after eleven controls the next Tab has to wrap round to the
  // first.
  const QStringList order = {"Commandopen",       "CommandStop",    "TextFile", "TextKaisi",
                             "TextSaishu",        "Combo1",         "Check1",   "Cmd_henshu",
                             "Text_kugurisagaku", "Text_kugurichi", "Check2",   "Commandopen"};
  // Each pass checks the focus before it presses Tab, so the first entry is the focus the window
  // opens with.
  for (const QString& expected : order) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The editable box's own line edit holds the focus on the box's behalf.
    if (qobject_cast<QComboBox*>(focus->parentWidget())) focus = focus->parentWidget();
    EXPECT_EQ(focus->objectName(), expected);
    // Asks for the focus widget again because focus may now point to the combo box, while the key
    // belongs to the line edit inside it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
}

TEST_F(Form1Test, EnterAndKeypadEnterPressTheFocusedCommandButton) {
  auto form = OpenWindow();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  Child<QLineEdit>(*form, "TextFile")->setText("C:\\");  // a started run ends at once
  for (const char* name : {"Commandopen", "Cmd_henshu", "CommandStop"}) {
    auto* button = Child<QPushButton>(*form, name);
    // A new spy for each button starts its count at zero, so 2 means one click from each of the
    // two keys.
    QSignalSpy clicks(button, &QPushButton::clicked);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks.count(), 2) << name;
  }
  // Totals over all six clicks of the loop, showing that the presses set off the window's work and
  // not just the clicked signal.
  EXPECT_EQ(chooser_.offered.size(), 2u);
  EXPECT_EQ(prompt_.messages.size(), 2u);
}

TEST(WindowIconTest, IsAWhiteSheetOnOrangeWithBlueAndBlackLetteringAndAGreenPencil) {
  const QImage icon = DrawWindowIcon();
  EXPECT_EQ(icon.size(), QSize(32, 32));
  EXPECT_EQ(icon.format(), QImage::Format_Indexed8);
  EXPECT_LE(icon.colorCount(), 256);
  EXPECT_FALSE(icon.hasAlphaChannel());
  EXPECT_EQ(icon.pixelColor(0, 0), QColor(255, 128, 0));
  EXPECT_EQ(icon.pixelColor(12, 27), QColor(Qt::white));
  // Each flag turns true at the first matching pixel and stays so; the scan asks whether a colour
  // occurs, not how often.
  bool blue = false;
  bool black = false;
  bool green = false;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const QColor colour = icon.pixelColor(x, y);
      blue |= colour == QColor(0, 0, 255);
      // Black counts only left of x = 24 and above y = 26, so dark pixels along the right and
      // bottom edges cannot stand in for the lettering.
      black |= colour == QColor(Qt::black) && x < 24 && y < 26;
      // Green is a range rather than one exact colour, and counts only from pixel (17, 15) towards
      // the lower right.
      green |= colour.green() > 100 && colour.red() < 50 && colour.blue() < 100 && x > 16 && y > 14;
    }
  }
  EXPECT_TRUE(blue);
  EXPECT_TRUE(black);
  EXPECT_TRUE(green);
}

// The texts are set after OpenWindow because building the window restores the settings, which
// would replace them.
TEST_F(Form1Test, WritesAScreenshotOfTheWindow) {
  auto form = OpenWindow();
  Child<QLineEdit>(*form, "TextFile")->setText("/home/seller/出品一覧.xls");
  Child<QLineEdit>(*form, "TextKaisi")->setText("2");
  Child<QLineEdit>(*form, "TextSaishu")->setText("21");
  Child<QLineEdit>(*form, "Text_kugurisagaku")->setText("0");
  Child<QLineEdit>(*form, "Text_kugurichi")->setText("0");
  Child<QComboBox>(*form, "Combo1")->setEditText("出品ID");
  Child<QLabel>(*form, "Label1")->setText("12");
  QApplication::processEvents();
  // The macro has to expand to a string literal, as QStringLiteral builds its text at compile
  // time. Qt takes the picture format from the file name's suffix, and save returns false when it
  // cannot write.
  EXPECT_TRUE(form->grab().save(QStringLiteral(KOBALIST_SCREENSHOT_PATH)));
}

}  // namespace
}  // namespace kobalist::testing
