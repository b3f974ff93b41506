#pragma once

#include <cstdint>
#include <string>

namespace kobalist {

// The cell's name as the seller sees it in the sheet: column letters then the row
// ("A5", "AB12"). A column below 1 has no letters: "列0 行5".
std::u16string SpreadsheetCellName(int32_t row, int column);

}  // namespace kobalist
