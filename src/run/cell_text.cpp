#include "run/cell_text.h"

#include "base/number_text.h"
#include "base/operation_failure.h"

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
  throw OperationFailure(u"真偽値・日付・エラー値（" + value.shown() + u"）は文字として扱えません");
}

}  // namespace kobalist
