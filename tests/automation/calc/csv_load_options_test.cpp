/*
 * Checks how the bytes of a CSV file choose its encoding, and how CsvFilterOptions turns that
 * choice into the option string for Calc's CSV filter, with LibreOffice's number for the encoding
 * in third place.
 */
#include "automation/calc/csv_load_options.h"

#include <gtest/gtest.h>
#include <rtl/textenc.h>

#include <string>

namespace kobalist::calc {
namespace {

struct EncodingCase {
  const char* what;
  // Built from a plain literal, so a zero byte in a case would cut it short.
  std::string bytes;
  CsvEncoding expected;
};

TEST(CsvLoadOptionsTest, ChoosesUtf8OnlyForABomOrWellFormedUtf8) {
  // The mark outranks the bytes behind it: 0x8D cannot start a UTF-8 character, yet that case is
  // UTF-8. E5 9C lacks the third byte that E5 announces, so it falls to code page 932.
  const EncodingCase cases[] = {
      {"ascii", "1001,SKU-1,5,1980\r\n", CsvEncoding::kUtf8},
      {"empty", "", CsvEncoding::kUtf8},
      {"utf-8 japanese", "\xE5\x9C\xA8\xE5\xBA\xAB,5", CsvEncoding::kUtf8},
      {"bom before cp932 bytes", "\xEF\xBB\xBF\x8D\xDD", CsvEncoding::kUtf8},
      {"cp932 japanese", "\x8D\xDD\x8C\xC9,5", CsvEncoding::kCp932},
      // "ソ" in code page 932 ends in a backslash byte.
      {"cp932 with 0x5C second byte", "\x83\x5C", CsvEncoding::kCp932},
      {"half-width katakana", "\xB1\xB2", CsvEncoding::kCp932},
      {"truncated utf-8", "\xE5\x9C", CsvEncoding::kCp932},
      {"overlong utf-8", "\xC0\xAF", CsvEncoding::kCp932},
      {"utf-8 surrogate", "\xED\xA0\x80", CsvEncoding::kCp932},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", CsvEncoding::kCp932},
      {"four-byte utf-8", "\xF0\x9F\x98\x80", CsvEncoding::kUtf8},
  };
  for (const EncodingCase& c : cases) {
    EXPECT_EQ(DetectCsvEncoding(c.bytes), c.expected) << c.what;
  }
}

TEST(CsvLoadOptionsTest, FilterOptionsNameCommaQuoteAndTheEncoding) {
  EXPECT_EQ(CsvFilterOptions(CsvEncoding::kUtf8),
            "44,34," + std::to_string(RTL_TEXTENCODING_UTF8) + ",1,,1041,false,true");
  EXPECT_EQ(CsvFilterOptions(CsvEncoding::kCp932),
            "44,34," + std::to_string(RTL_TEXTENCODING_MS_932) + ",1,,1041,false,true");
}

}  // namespace
}  // namespace kobalist::calc
