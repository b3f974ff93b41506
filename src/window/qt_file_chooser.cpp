/*
 * Joins the filters with ";;", the separator QFileDialog expects, and blocks until the user has
 * chosen or cancelled.
 */
#include "window/qt_file_chooser.h"

#include <QFileDialog>

#include "window/qt_dialog_parent.h"

namespace kobalist {

QString QtFileChooser::ChooseOpenFile(const QStringList& filters) {
  return QFileDialog::getOpenFileName(DialogParent(), QString(), QString(),
                                      filters.join(QStringLiteral(";;")));
}

}  // namespace kobalist
