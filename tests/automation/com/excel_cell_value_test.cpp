/*
 * Checks how ExcelCellValue turns a VARIANT into the cell value a run reads. Small builders make
 * one VARIANT per type, and the tests pass each with a callback for the shown text. That callback
 * either supplies a fixed text or fails the test when it is called.
 */
#include "automation/com/excel_cell_value.h"

#include <gtest/gtest.h>
#include <oleauto.h>

#include <functional>
#include <string>

namespace kobalist {
namespace {

// The text Excel would show, asked only for values that are no number, text or blank.
const std::function<std::u16string()> kShown = [] { return std::u16string(u"shown"); };
// Passed where the value alone must decide the result. Asking for the shown text there would fail
// the test even if the result were right.
const std::function<std::u16string()> kNeverAsked = [] {
  ADD_FAILURE() << "the shown text was asked for";
  return std::u16string();
};

struct Case {
  const char* what;
  VARIANT value;
  CellValue expected;
};

VARIANT Of(VARTYPE type) {
  VARIANT value;
  VariantInit(&value);
  value.vt = type;
  return value;
}
VARIANT Real(double number) {
  VARIANT value = Of(VT_R8);
  value.dblVal = number;
  return value;
}
// VT_CY holds a 64-bit integer scaled by 10,000, so 19805000 stands for 1980.5 and -10000 for -1.
VARIANT Currency(LONGLONG tenThousandths) {
  VARIANT value = Of(VT_CY);
  value.cyVal.int64 = tenThousandths;
  return value;
}
VARIANT Short(SHORT number) {
  VARIANT value = Of(VT_I2);
  value.iVal = number;
  return value;
}
VARIANT Single(float number) {
  VARIANT value = Of(VT_R4);
  value.fltVal = number;
  return value;
}
// VARIANT_TRUE is -1, not 1, so the C++ bool has to be mapped and cannot be assigned directly.
VARIANT Truth(bool truth) {
  VARIANT value = Of(VT_BOOL);
  value.boolVal = truth ? VARIANT_TRUE : VARIANT_FALSE;
  return value;
}
VARIANT Date(double serial) {
  VARIANT value = Of(VT_DATE);
  value.date = serial;
  return value;
}
VARIANT ErrorValue() {
  VARIANT value = Of(VT_ERROR);
  value.scode = static_cast<SCODE>(0x800A07FA);  // #N/A
  return value;
}

TEST(ExcelCellValueTest, EachVariantKindBecomesTheCellValueTheRunReads) {
  const Case numbers[] = {
      {"blank", Of(VT_EMPTY), CellValue::Empty()},
      {"null", Of(VT_NULL), CellValue::Empty()},
      {"zero", Real(0), CellValue::Number(0)},
      {"negative real", Real(-12.5), CellValue::Number(-12.5)},
      {"currency", Currency(19805000), CellValue::Number(1980.5)},
      {"negative currency", Currency(-10000), CellValue::Number(-1)},
      {"short integer", Short(-7), CellValue::Number(-7)},
      {"single", Single(0.5f), CellValue::Number(0.5)},
  };
  for (const Case& c : numbers) {
    EXPECT_EQ(com::ExcelCellValue(c.value, kNeverAsked), c.expected) << c.what;
  }
  const Case others[] = {
      {"truth", Truth(true), CellValue::Other(u"shown")},
      {"date", Date(45366), CellValue::Other(u"shown")},
      {"error value", ErrorValue(), CellValue::Other(u"shown")},
  };
  for (const Case& c : others)
    EXPECT_EQ(com::ExcelCellValue(c.value, kShown), c.expected) << c.what;
}

// The type decides, not the content: 0123 keeps its leading zero and " 1980 " its spaces.
TEST(ExcelCellValueTest, StringsAreTextsEvenWhenEmptyOrOfDigits) {
  for (const char16_t* text : {u"", u"0123", u"出品ID", u" 1980 "}) {
    std::u16string expected(text);
    VARIANT value = Of(VT_BSTR);
    // The cast is needed because char16_t and OLECHAR are distinct types, though both are 16 bits
    // wide on Windows. The VARIANT owns the string until VariantClear frees it.
    value.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(expected.data()),
                                      static_cast<UINT>(expected.size()));
    EXPECT_EQ(com::ExcelCellValue(value, kNeverAsked), CellValue::Text(expected));
    VariantClear(&value);
  }
  // The type is still VT_BSTR, so the result is an empty text and not a blank cell.
  VARIANT nothing = Of(VT_BSTR);
  nothing.bstrVal = nullptr;  // an empty string as automation may pass it
  EXPECT_EQ(com::ExcelCellValue(nothing, kNeverAsked), CellValue::Text(u""));
}

}  // namespace
}  // namespace kobalist
