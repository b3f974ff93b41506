/*
 * Takes the next run's workbook path from the Open dialog or from a drop and shows it in the text
 * field. A dialog choice goes to the platform to be bound first, while a drop writes the form's
 * filePath directly.
 */
#include "window/workbook_selection.h"

#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <exception>

#include "window/window_texts.h"

namespace kobalist {

QStringList WorkbookSelection::Filters() {
  return {QString::fromUtf16(window_texts::kExcelFilesFilter),
          QString::fromUtf16(window_texts::kCsvFilesFilter)};
}

void WorkbookSelection::ChooseInDialog() {
  const QString path = chooser_.ChooseOpenFile(Filters());
  if (path.isEmpty()) return;
  try {
    platform_.BindChosenWorkbook(path.toStdU16String(), status_);
  } catch (const std::exception&) {
    // The choice stands even when the workbook could not be opened: the run binds again.
  }
  textFile_.setText(path);
}

void WorkbookSelection::TakeDrop(const QMimeData& data) {
  for (const QUrl& url : data.urls()) {
    // Web links are passed over, so a local file later in the list still counts.
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    form_.filePath = path.toStdU16String();
    textFile_.setText(path);
    return;
  }
}

}  // namespace kobalist
