#pragma once

#include <oaidl.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace kobalist::standin {

// One cell as the stand-in keeps it: what Value gives and what the cell shows (Text).
struct StandInCell {
  VARTYPE type = VT_EMPTY;  // VT_EMPTY, VT_R8, VT_CY, VT_BSTR, VT_BOOL, VT_DATE or VT_ERROR
  double number = 0;        // the number, amount, date serial or truth (0 or 1)
  std::wstring text;        // the string, or the text shown for a date or an error
};

struct StandInFill {
  int colorIndex = 0;
  int pattern = 0;
};

struct StandInSheet {
  std::map<std::pair<int, int>, StandInCell> cells;
  std::map<std::pair<int, int>, StandInFill> fills;
  bool protectedSheet = false;  // by Worksheet.Protect: its cells' formats stay as they are
};

// A workbook in memory, read from a fixture file: one line per row, cells separated by
// tabs, each cell empty or "n:1001" (number), "c:1980" (currency), "t:SKU-1" (text),
// "b:TRUE", "d:45366|2024/03/15" (date serial and shown text), "e:#N/A" (error).
// Every workbook has two worksheets; the file fills the first.
struct StandInBook {
  std::wstring name;
  std::wstring fullPath;
  StandInSheet sheets[2];
  int activeSheet = 1;  // 1-based, as Worksheets counts
  bool saved = true;
  bool open = true;
};

// The book in the file at path; nullopt when the file cannot be read.
std::optional<StandInBook> LoadStandInBook(const std::wstring& path);

// Value and Text of a cell as Excel gives them.
void CellValueVariant(const StandInCell& cell, VARIANT* value);
std::wstring CellShownText(const StandInCell& cell);
// A cell holding what a client assigned to Value.
StandInCell CellFromVariant(const VARIANT& value);

}  // namespace kobalist::standin
