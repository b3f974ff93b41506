/*
 * Names cells the way a spreadsheet shows them, with the list and range forms both built from the
 * single-cell form.
 */
#include "run/spreadsheet_cell_name.h"

#include "base/number_text.h"
#include "run/run_texts.h"

namespace kobalist {

std::u16string SpreadsheetCellName(int32_t row, int column) {
  if (column < 1) {
    return run_texts::CellWithoutColumnLetters(IntegerText(column), IntegerText(row));
  }
  std::u16string letters;
  // Letters come out last first, and there is no zero digit, hence the - 1. Column 28 gives B,
  // then rest 1 gives A: "AB".
  for (int64_t rest = column; rest > 0; rest = (rest - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char16_t>(u'A' + (rest - 1) % 26));
  }
  return letters + IntegerText(row);
}

std::u16string SpreadsheetCellNames(int32_t row, std::span<const int> columns) {
  std::u16string names;
  for (int column : columns) {
    if (!names.empty()) names += u"、";
    names += SpreadsheetCellName(row, column);
  }
  return names;
}

std::u16string SpreadsheetRangeName(int32_t row, int firstColumn, int lastColumn) {
  return SpreadsheetCellName(row, firstColumn) + u":" + SpreadsheetCellName(row, lastColumn);
}

}  // namespace kobalist
