#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kobalist {

// The cell's name as the seller sees it in the sheet: column letters then the row
// ("A5", "AB12"). A column below 1 has no letters: "列0 行5".
std::u16string SpreadsheetCellName(int32_t row, int column);
// The names of the row's cells in columns, in that order: "A5、B5、D5".
std::u16string SpreadsheetCellNames(int32_t row, std::span<const int> columns);
// The row's cells from firstColumn to lastColumn as one range: "A5:E5".
std::u16string SpreadsheetRangeName(int32_t row, int firstColumn, int lastColumn);

}  // namespace kobalist
