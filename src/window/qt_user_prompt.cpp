/*
 * Both prompts go through Ask, which runs a modal message box and returns the button that closed
 * it.
 */
#include "window/qt_user_prompt.h"

#include <QMessageBox>

#include "form/window_texts.h"
#include "window/qt_dialog_parent.h"

namespace kobalist {
namespace {

QMessageBox::StandardButton Ask(const std::u16string& text, QMessageBox::StandardButtons buttons) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf16(window_texts::kTitle),
                  QString::fromStdU16String(text), buttons, DialogParent());
  box.setDefaultButton(QMessageBox::Ok);
  // Escape or closing the box counts as Cancel where that is offered, so AskOkCancel then gives
  // false; a plain message has only OK to fall back on.
  box.setEscapeButton(buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                            : QMessageBox::Ok);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void QtUserPrompt::ShowMessage(const std::u16string& text) { Ask(text, QMessageBox::Ok); }

bool QtUserPrompt::AskOkCancel(const std::u16string& text) {
  return Ask(text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

}  // namespace kobalist
