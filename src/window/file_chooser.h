#pragma once

#include <QString>
#include <QStringList>

namespace kobalist {

// The Open dialog, behind a seam so tests choose without a modal loop.
class FileChooser {
 public:
  virtual ~FileChooser() = default;

  // Shows a modal Open dialog offering the filters in order ("説明 (*.ext)"); the chosen
  // file's full path, or the empty text when the user cancelled or no dialog could be shown.
  virtual QString ChooseOpenFile(const QStringList& filters) = 0;
};

}  // namespace kobalist
