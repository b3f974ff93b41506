#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace kobalist {
namespace {

struct Utf8Case {
  const char* what;
  std::string bytes;
  std::u16string text;  // what FromUtf8 reads
  bool well_formed;
};

// FromUtf8 and IsWellFormedUtf8 decode alike: what the check refuses reads with U+FFFD
// for each byte that starts no well-formed sequence.
TEST(TextEncodingTest, ReadsUtf8AndTellsWhetherItIsWellFormed) {
  const Utf8Case cases[] = {
      {"empty", "", u"", true},
      {"ascii", "SKU-1", u"SKU-1", true},
      {"japanese", "\xE5\x9C\xA8\xE5\xBA\xAB", u"在庫", true},
      {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600", true},
      {"truncated", "a\xE5\x9C", u"a\uFFFD\uFFFD", false},
      {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD", false},
      {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
      {"lone continuation", "\x80z", u"\uFFFDz", false},
  };
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(FromUtf8(c.bytes), c.text) << c.what;
    EXPECT_EQ(IsWellFormedUtf8(c.bytes), c.well_formed) << c.what;
    if (c.well_formed) {
      EXPECT_EQ(ToUtf8(c.text), c.bytes) << c.what;
    }
  }
}

TEST(TextEncodingTest, WritesALoneSurrogateAsTheReplacementCharacter) {
  EXPECT_EQ(ToUtf8(std::u16string(1, u'\xD800') + u"a"),
            "\xEF\xBF\xBD"
            "a");
}

}  // namespace
}  // namespace kobalist
