#include "window/qt_file_chooser.h"

#include <QApplication>
#include <QFileDialog>

namespace kobalist {

QString QtFileChooser::ChooseOpenFile(const QStringList& filters) {
  // A fresh dialog per call: no folder or filter is remembered between choices.
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(),
                                      filters.join(QStringLiteral(";;")));
}

}  // namespace kobalist
