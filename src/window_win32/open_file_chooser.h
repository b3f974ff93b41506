#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kobalist {

// The Open dialog, behind a seam so tests choose without a modal loop.
class OpenFileChooser {
 public:
  virtual ~OpenFileChooser() = default;

  // A modal Open dialog over owner offering the filters in order ("説明 (*.ext)"); the
  // chosen file's full path, or the empty text when the user cancelled.
  virtual std::u16string ChooseOpenFile(HWND owner, const std::vector<std::u16string>& filters) = 0;
};

// The system's Open dialog (GetOpenFileNameW).
class Win32OpenFileChooser : public OpenFileChooser {
 public:
  std::u16string ChooseOpenFile(HWND owner, const std::vector<std::u16string>& filters) override;

  // The dialog's filter list: each "説明 (*.ext)" as its text and its pattern, each ended by
  // a NUL, the list by one more.
  static std::wstring FilterList(const std::vector<std::u16string>& filters);
};

}  // namespace kobalist
