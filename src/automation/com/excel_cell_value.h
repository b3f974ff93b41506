#pragma once

#include <oaidl.h>

#include <functional>
#include <string>

#include "run/cell_value.h"

namespace kobalist::com {

// A cell's Value as Excel gives it, as the run reads it: nothing is empty; a real, a whole
// number or a currency amount is a number; a string is a text; a truth value, a date, an
// error value or anything else is other, with the text the cell shows (shownText is asked
// only then).
CellValue ExcelCellValue(const VARIANT& value, const std::function<std::u16string()>& shownText);

}  // namespace kobalist::com
