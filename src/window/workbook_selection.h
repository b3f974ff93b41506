#pragma once

#include <QStringList>

#include "automation/window_platform.h"
#include "run/form_state.h"
#include "run/run_host.h"
#include "window/file_chooser.h"

class QLineEdit;
class QMimeData;

namespace kobalist {

// How the user names the workbook of the next run: the Open dialog, which also opens the
// workbook at once, or a file dropped on the path field, which only sets the path.
class WorkbookSelection {
 public:
  WorkbookSelection(QLineEdit& textFile, FormState& form, FileChooser& chooser,
                    WindowPlatform& platform, StatusDisplay& status)
      : textFile_(textFile), form_(form), chooser_(chooser), platform_(platform), status_(status) {}

  // The dialog's file types, in the order offered.
  static QStringList Filters();

  // The Click of Commandopen: a cancelled dialog changes nothing; a chosen file is opened
  // in the spreadsheet application and its path shown in the field.
  void ChooseInDialog();
  // The drop on TextFile: the first local file of the dropped list becomes filePath and
  // the field's text; anything else dropped changes nothing.
  void TakeDrop(const QMimeData& data);

 private:
  QLineEdit& textFile_;
  FormState& form_;
  FileChooser& chooser_;
  WindowPlatform& platform_;
  StatusDisplay& status_;
};

}  // namespace kobalist
