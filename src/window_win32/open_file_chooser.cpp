/*
 * Shows the system's modal Open dialog and returns the chosen path as UTF-16, after turning the
 * filter texts into the NUL-separated pairs the dialog reads.
 */
#include "window_win32/open_file_chooser.h"

#include <commdlg.h>

#include "win32/win32_text.h"

namespace kobalist {

std::wstring Win32OpenFileChooser::FilterList(const std::vector<std::u16string>& filters) {
  std::wstring list;
  for (const std::u16string& filter : filters) {
    const size_t open = filter.rfind(u'(');
    const size_t close = filter.rfind(u')');
    // The last "(" opens the pattern: "Text (*.csv)" gives "*.csv", and a text without "(" gives
    // "*.*".
    const std::u16string pattern = open != std::u16string::npos && close > open
                                       ? filter.substr(open + 1, close - open - 1)
                                       : u"*.*";
    list += WideText(filter);
    list += L'\0';
    list += WideText(pattern);
    list += L'\0';
  }
  list += L'\0';
  return list;
}

std::u16string Win32OpenFileChooser::ChooseOpenFile(HWND owner,
                                                    const std::vector<std::u16string>& filters) {
  const std::wstring filterList = FilterList(filters);
  // The leading NUL makes the dialog start with no file name filled in.
  std::wstring file(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filterList.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  // A failed dialog returns the empty text just as a cancelled one does.
  if (!GetOpenFileNameW(&dialog)) return {};
  return FromWide(file.c_str());
}

}  // namespace kobalist
