/*
 * Failing an active window, takes the first visible top-level widget of plain window type, which
 * passes over dialogs, popups and tooltips.
 */
#include "window/qt_dialog_parent.h"

#include <QApplication>
#include <QWidget>

namespace kobalist {

QWidget* DialogParent() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowType() == Qt::Window) return window;
  }
  return nullptr;
}

}  // namespace kobalist
