/*
 * Drives Form1 through its controls, found by object name, with synthesized Qt events. A missing
 * control or list entry throws std::logic_error, so a renamed control shows up as a clear failure.
 */
#include "tests/support/desktop/form_input.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <stdexcept>

#include "tests/support/queued_click.h"

namespace kobalist::demo {
namespace {

template <typename Control>
Control& Find(Form1& form, const char* objectName) {
  auto* control = form.findChild<Control*>(QString::fromLatin1(objectName));
  if (!control) throw std::logic_error(std::string("Form1 has no control ") + objectName);
  return *control;
}

// The old text is selected and deleted first, because typing alone would add to it; an empty text
// thus leaves the field empty.
void TypeInto(Form1& form, const char* objectName, const QString& text) {
  auto& field = Find<QLineEdit>(form, objectName);
  QTest::mouseClick(&field, Qt::LeftButton);
  field.selectAll();
  QTest::keyClick(&field, Qt::Key_Delete);
  QTest::keyClicks(&field, text);
}

void SetTicked(Form1& form, const char* objectName, bool ticked) {
  auto& box = Find<QCheckBox>(form, objectName);
  if ((box.checkState() == Qt::Checked) != ticked) {
    // The click aims at the left edge, where the tick box sits, since the middle of a wide widget
    // can lie beyond its label. A box 20 pixels high is clicked at (6, 10).
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));
  }
  // A disabled box ignores the click, so the state is checked again.
  if ((box.checkState() == Qt::Checked) != ticked) {
    throw std::logic_error(std::string("a click did not change ") + objectName);
  }
}

}  // namespace

void EnterRunInputs(Form1& form, const RunInputs& inputs) {
  TypeInto(form, "TextKaisi", inputs.startRow);
  TypeInto(form, "TextSaishu", inputs.finalRow);
  auto& combo = Find<QComboBox>(form, "Combo1");
  const int entry = combo.findText(inputs.searchBy);
  if (entry < 0) throw std::logic_error("Combo1's list has no " + inputs.searchBy.toStdString());
  combo.setCurrentIndex(entry);
  TypeInto(form, "Text_kugurisagaku", inputs.undercutThreshold);
  TypeInto(form, "Text_kugurichi", inputs.undercutAmount);
  SetTicked(form, "Check1", inputs.cancelZeroStock);
  SetTicked(form, "Check2", inputs.keepStock);
}

void ClickControl(Form1& form, const char* objectName) {
  QTest::mouseClick(&Find<QWidget>(form, objectName), Qt::LeftButton);
}

void PostClick(Form1& form, const char* objectName) {
  testing::QueueClick(&Find<QWidget>(form, objectName));
}

QString Label1Text(Form1& form) { return Find<QLabel>(form, "Label1").text(); }

}  // namespace kobalist::demo
