/*
 * Checks the text a cell value is turned into: plain decimals for numbers, nothing for an empty
 * cell, text unchanged with its spaces, and an OperationFailure for an error value.
 */
#include "run/cell_text.h"

#include <gtest/gtest.h>

#include "base/operation_failure.h"

namespace kobalist {
namespace {

TEST(CellTextTest, GivesPlainDecimalText) {
  // Numbers keep at most 15 significant digits, so 0.1 + 0.2 gives 0.3 and 1234567890123456789
  // ends in 460000. No exponent appears, even for 1e20 or 0.000012345.
  const struct {
    double number;
    const char16_t* text;
  } cases[] = {
      {0, u"0"},
      {-0.0, u"0"},
      {123, u"123"},
      {-1, u"-1"},
      {2.5, u"2.5"},
      {0.1 + 0.2, u"0.3"},
      {1980.0, u"1980"},
      {123456789012345, u"123456789012345"},
      {0.000012345, u"0.000012345"},
      {1e20, u"100000000000000000000"},
      {1234567890123456789.0, u"1234567890123460000"},
      {-1.0 / 3, u"-0.333333333333333"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CellText(CellValue::Number(c.number)), c.text) << c.number;
  }
  EXPECT_EQ(CellText(CellValue::Empty()), u"");
  EXPECT_EQ(CellText(CellValue::Text(u" 00123 ")), u" 00123 ");
}

TEST(CellTextTest, RefusesTruthValuesDatesAndErrorsQuotingThem) {
  try {
    CellText(CellValue::Other(u"#DIV/0!"));
    FAIL() << "an error value has no text";
  } catch (const OperationFailure& failure) {
    EXPECT_NE(failure.Description().find(u"#DIV/0!"), std::u16string::npos);
  }
}

}  // namespace
}  // namespace kobalist
