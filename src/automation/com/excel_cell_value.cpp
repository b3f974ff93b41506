/*
 * Sorts a cell's VARIANT into empty, text, number or other, in that order. Only the last case
 * calls shownText, which may cost a further call to Excel.
 */
#include "automation/com/excel_cell_value.h"

#include "win32/win32_text.h"

namespace kobalist::com {
namespace {

bool IsNumber(VARTYPE type) {
  switch (type) {
    case VT_R8:
    case VT_R4:
    case VT_CY:
    case VT_DECIMAL:
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

}  // namespace

CellValue ExcelCellValue(const VARIANT& value, const std::function<std::u16string()>& shownText) {
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return CellValue::Empty();
  if (value.vt == VT_BSTR) {
    return CellValue::Text(
        value.bstrVal != nullptr ? FromWide({value.bstrVal, SysStringLen(value.bstrVal)}) : u"");
  }
  if (IsNumber(value.vt)) {
    VARIANT real;
    VariantInit(&real);
    // The conversion writes to a separate VARIANT, so the caller's value stays as it is, and a
    // double holds nothing to clear. If it fails, the cell falls through to its shown text.
    if (SUCCEEDED(VariantChangeType(&real, const_cast<VARIANT*>(&value), 0, VT_R8)))
      return CellValue::Number(real.dblVal);
  }
  return CellValue::Other(shownText());
}

}  // namespace kobalist::com
