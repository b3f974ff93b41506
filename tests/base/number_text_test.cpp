/*
 * Table tests for reading typed text as a number: ReadNumber gives a double and ReadInteger an
 * int32_t, each with nullopt for text it refuses. The loops use non-fatal checks that print the
 * text, so one bad row does not hide the others.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/text_encoding.h"

namespace kobalist {
namespace {

struct NumberCase {
  const char16_t* text;
  std::optional<double> number;
};

TEST(ReadNumberTest, ReadsWhatASellerTypes) {
  // Blanks, tabs and the ideographic space are accepted around a number but not inside it, and
  // full-width digits, sign and point read like the ASCII ones. One side of the point may lack
  // digits, as in ".5" and "5.", but not both.
  const NumberCase cases[] = {
      {u"0", 0},
      {u"00", 0},
      {u" 0.0 ", 0},
      {u"\t-12\t", -12},
      {u"+3", 3},
      {u"1.5", 1.5},
      {u".5", 0.5},
      {u"5.", 5},
      {u"１２３", 123},
      {u"－４．５", -4.5},
      {u"\u3000７\u3000", 7},
      {u"", std::nullopt},
      {u"   ", std::nullopt},
      {u".", std::nullopt},
      {u"-", std::nullopt},
      {u"1,000", std::nullopt},
      {u"1e3", std::nullopt},
      {u"¥100", std::nullopt},
      {u"100円", std::nullopt},
      {u"1.2.3", std::nullopt},
      {u"+-1", std::nullopt},
      {u"1 2", std::nullopt},
      {u"0x10", std::nullopt},
      {u"nan", std::nullopt},
      {u"inf", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadNumber(c.text), c.number) << ToUtf8(c.text);
  }
}

TEST(ReadNumberTest, ReadsTheNearestDoubleAndRefusesWhatNoDoubleHolds) {
  // Enough zeros to leave a double's range both ways: a 1 after them is 1e-401, a 1 before them
  // 1e400.
  const std::u16string zeros(400, u'0');
  const struct {
    std::u16string text;
    std::optional<double> number;
  } cases[] = {
      {u"0." + zeros + u"1", 0},  // below the smallest subnormal
      {u"-0." + zeros + u"1", 0},
      {u"0." + std::u16string(323, u'0') + u"494065645841246544", 4.9406564584124654e-324},
      {u"17976931348623157" + std::u16string(292, u'0'), 1.7976931348623157e308},
      {u"1" + zeros, std::nullopt},  // beyond the largest double: never infinity
      {u"-1" + zeros + u".5", std::nullopt},
  };
  for (const auto& c : cases) {
    // Negative zero equals 0 here, so the sign of an underflowed result is not checked.
    EXPECT_EQ(ReadNumber(c.text), c.number) << ToUtf8(c.text);
  }
}

TEST(ReadIntegerTest, RoundsHalvesToEvenWithinInt32) {
  // Ties go to the even neighbour, so 1.5 and 2.5 both give 2. The limits apply to the rounded
  // value: 2147483647.4 is above the largest int32_t but rounds to it and is accepted.
  const struct {
    const char16_t* text;
    std::optional<int32_t> value;
  } cases[] = {
      {u"0.5", 0},
      {u"1.5", 2},
      {u"2.5", 2},
      {u"-0.5", 0},
      {u"-1.5", -2},
      {u"9.5", 10},
      {u"2.6", 3},
      {u"-2.6", -3},
      {u"2147483647", 2147483647},
      {u"-2147483648", INT32_MIN},
      {u"2147483647.4", 2147483647},
      {u"2147483648", std::nullopt},
      {u"-2147483649", std::nullopt},
      {u"abc", std::nullopt},
      {u"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadInteger(c.text), c.value) << ToUtf8(c.text);
  }
}

}  // namespace
}  // namespace kobalist
