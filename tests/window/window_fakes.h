#pragma once

#include <vector>

#include "tests/form/form_fakes.h"
#include "window/file_chooser.h"

namespace kobalist::testing {

// An Open dialog that answers with `choice` and records the filters it was offered.
class ScriptedChooser : public FileChooser {
 public:
  QString choice;
  std::vector<QStringList> offered;

  QString ChooseOpenFile(const QStringList& filters) override {
    offered.push_back(filters);
    return choice;
  }
};

}  // namespace kobalist::testing
