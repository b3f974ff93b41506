/*
 * Checks the conversions between a float and its settings text: SingleText for saving,
 * SingleFromText for reading. Both give no value, rather than a substitute, for input they cannot
 * convert.
 */
#include "settings/settings_values.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace kobalist {
namespace {

TEST(SingleTextTest, GivesAtMostSevenSignificantDigits) {
  struct Case {
    float value;
    std::u16string_view text;
  };
  // 1234567 has seven digits and stays plain, while 12345678 is rounded to seven and takes the
  // exponent form 1.234568E+07. Negative zero loses its sign.
  const Case cases[] = {
      {180, u"180"},        {-15, u"-15"},         {1234.5f, u"1234.5"},
      {0.1f, u"0.1"},       {1234567, u"1234567"}, {12345678, u"1.234568E+07"},
      {0.00001f, u"1E-05"}, {-0.0f, u"0"},         {1234.567f, u"1234.567"},
  };
  for (const Case& c : cases) EXPECT_EQ(SingleText(c.value), c.text) << c.value;
  EXPECT_EQ(SingleText(std::numeric_limits<float>::infinity()), std::nullopt);
  EXPECT_EQ(SingleText(std::numeric_limits<float>::quiet_NaN()), std::nullopt);
}

TEST(SingleFromTextTest, ReadsDecimalTextAndRefusesEverythingElse) {
  struct Case {
    std::u16string_view text;
    std::optional<float> value;
  };
  // One sign and blanks around the number are accepted. Forms that strtof would take, such as inf,
  // nan and 0x10, are refused, and so is 1e39, which lies beyond the float range of about 3.4E+38.
  const Case cases[] = {
      {u"180", 180.0f},
      {u" 1234.5\t", 1234.5f},
      {u"+7", 7.0f},
      {u"-15", -15.0f},
      {u"1.234568E+07", 12345680.0f},
      {u".5", 0.5f},
      {u"1e-5", 0.00001f},
      {u"", std::nullopt},
      {u"  ", std::nullopt},
      {u"abc", std::nullopt},
      {u"ERROR", std::nullopt},
      {u"inf", std::nullopt},
      {u"nan", std::nullopt},
      {u"0x10", std::nullopt},
      {u"1e", std::nullopt},
      {u"--1", std::nullopt},
      {u"+-1", std::nullopt},
      {u"1 2", std::nullopt},
      {u"1e39", std::nullopt},
      {u"180px", std::nullopt},
      {u".", std::nullopt},
  };
  for (const Case& c : cases) {
    // The texts are plain ASCII, so narrowing each unit to a char keeps them readable in a failure
    // message.
    EXPECT_EQ(SingleFromText(c.text), c.value) << std::string(c.text.begin(), c.text.end());
  }
}

}  // namespace
}  // namespace kobalist
