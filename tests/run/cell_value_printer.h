#pragma once

#include <ostream>

#include "base/text_encoding.h"
#include "run/cell_value.h"

namespace kobalist {

// Shows a value in a test's failures as the seller would name it.
inline void PrintTo(const CellValue& value, std::ostream* out) {
  switch (value.kind()) {
    case CellValue::Kind::kEmpty:
      *out << "empty";
      break;
    case CellValue::Kind::kNumber:
      *out << "number " << value.number();
      break;
    case CellValue::Kind::kText:
      *out << "text \"" << ToUtf8(value.text()) << '"';
      break;
    case CellValue::Kind::kOther:
      *out << "other \"" << ToUtf8(value.shown()) << '"';
      break;
  }
}

}  // namespace kobalist
