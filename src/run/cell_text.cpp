/*
 * Switches on the value's kind to give a cell's text; a kind without a text leaves the switch and
 * reaches the throw, so it never passes for empty.
 */
#include "run/cell_text.h"

#include "base/number_text.h"
#include "base/operation_failure.h"
#include "run/run_texts.h"

namespace kobalist {

std::u16string CellText(const CellValue& value) {
  switch (value.kind()) {
    case CellValue::Kind::kEmpty:
      return {};
    case CellValue::Kind::kNumber:
      return NumberText(value.number());
    case CellValue::Kind::kText:
      return value.text();
    case CellValue::Kind::kOther:
      break;
  }
  throw OperationFailure(FailureKind::kCellUnreadable, run_texts::CellValueNotText(value.shown()));
}

}  // namespace kobalist
