#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QStyleOption>
#include <QTextLayout>
#include <cmath>

#include "tests/window/form1_fixture.h"

namespace kobalist::testing {
namespace {

// The room one line of text takes in font, counting every font that draws a part of it
// (a fallback font for characters the first one lacks included).
QSize LineSize(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  qreal ascent = 0;
  qreal descent = 0;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    ascent = std::max(ascent, run.rawFont().ascent());
    descent = std::max(descent, run.rawFont().descent());
  }
  return QSize(static_cast<int>(std::ceil(line.naturalTextWidth())),
               static_cast<int>(std::ceil(ascent + descent)));
}

// Where a control draws its text, in the window's coordinates.
QRect TextArea(const QWidget& control) {
  const QStyle& style = *control.style();
  QRect area;
  if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? style.pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    // QLineEdit keeps a margin of 2 pixels beside and 1 above and below its line.
    area = style.subElementRect(QStyle::SE_LineEditContents, &option, edit)
               .marginsRemoved(edit->textMargins())
               .adjusted(2, 1, -2, -1);
  } else if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
    QStyleOptionButton option;
    option.initFrom(box);
    area = style.subElementRect(QStyle::SE_CheckBoxContents, &option, box);
  } else if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    area = style.subElementRect(QStyle::SE_PushButtonContents, &option, button);
  } else if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    area = label->contentsRect();
  }
  return QRect(control.mapTo(control.window(), area.topLeft()), area.size());
}

struct TextCase {
  const char* control;
  std::vector<QString> texts;  // empty: the caption it has
};

TEST_F(Form1Test, EveryCaptionAndFieldTextFitsItsControlUncovered) {
  auto form = OpenWindow();
  // The window's own font, whatever the locale picks: a proportional Japanese Gothic whose
  // line fits the design's 18-pixel fields, as the design's system font did.
  EXPECT_EQ(QFontInfo(form->font()).family().toStdString(), "IPAPGothic");

  const QString error = "ERROR";  // what a field shows when nothing is saved
  const TextCase cases[] = {
      {"Commandopen", {}},
      {"Cmd_henshu", {}},
      {"CommandStop", {}},
      {"Label8", {}},
      {"TextFile", {"C:\\", error}},
      {"Label7", {}},
      {"Combo1", {"出品ID", "SKU", error}},
      {"Label_kugurisagaku", {}},
      {"Text_kugurisagaku", {"0", "100", error}},
      {"Check1", {}},
      {"Label_kugurichi", {}},
      {"Text_kugurichi", {"0", "100", error}},
      {"Check2", {}},
      {"Label2", {}},
      {"TextKaisi", {"2", "1048576", error}},
      {"Label3", {}},
      {"TextSaishu", {"21", "1048576", error}},
      {"Label1", {"Excelファイルを起動中・・・", "IEを起動中・・・", "1048576", error}},
      {"Label6", {}},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.control);
    auto* control = Child<QWidget>(*form, c.control);
    ASSERT_NE(control, nullptr);
    // The combo box shows its text in a line edit of its own.
    const QWidget* textHolder = control;
    if (auto* combo = qobject_cast<QComboBox*>(control)) textHolder = combo->lineEdit();
    std::vector<QString> texts = c.texts;
    if (texts.empty()) {
      if (const auto* button = qobject_cast<QAbstractButton*>(control)) texts = {button->text()};
      if (const auto* label = qobject_cast<QLabel*>(control)) texts = {label->text()};
    }
    const QRect area = TextArea(*textHolder);
    for (const QString& text : texts) {
      SCOPED_TRACE(std::string(c.control) + " \"" + text.toStdString() + "\"");
      const QSize needed = LineSize(text, textHolder->font());
      EXPECT_LE(needed.height(), area.height());
      EXPECT_LE(needed.width(), area.width());
      // Controls made later lie above this one; those that paint a ground of their own
      // (fields, boxes, buttons) must not cover the text.
      const QRect drawn(area.topLeft(), needed);
      const QObjectList& stack = form->children();
      for (qsizetype above = stack.indexOf(control) + 1; above < stack.size(); ++above) {
        auto* other = qobject_cast<QWidget*>(stack[above]);
        if (!qobject_cast<QLineEdit*>(other) && !qobject_cast<QComboBox*>(other) &&
            !qobject_cast<QPushButton*>(other)) {
          continue;
        }
        EXPECT_FALSE(drawn.intersects(other->geometry()))
            << "covered by " << other->objectName().toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace kobalist::testing
