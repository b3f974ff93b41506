#pragma once

#include "window/file_chooser.h"

namespace kobalist {

// The Open dialog as QFileDialog, over the tool's window.
class QtFileChooser : public FileChooser {
 public:
  QString ChooseOpenFile(const QStringList& filters) override;
};

}  // namespace kobalist
