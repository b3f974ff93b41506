#pragma once

#include <string>

#include "run/cell_value.h"

namespace kobalist {

// The text the run works with: empty gives the empty text, a number its plain decimal
// text (NumberText), a text itself. A truth value, date or error value has no such text:
// throws OperationFailure quoting the value; the caller adds which cell it was.
std::u16string CellText(const CellValue& value);

}  // namespace kobalist
