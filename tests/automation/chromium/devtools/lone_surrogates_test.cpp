/*
 * Passes JSON messages through ReplaceLoneSurrogateEscapes, then parses what comes back and
 * compares the decoded value, so a replacement must also leave valid JSON.
 */
#include "automation/chromium/devtools/lone_surrogates.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/text_encoding.h"

namespace kobalist {
namespace {

TEST(LoneSurrogatesTest, EachUnpairedSurrogateReadsAsReplacementCharacter) {
  struct Case {
    const char* message;
    std::u16string value;  // nothing replaced when empty
  };
  const Case cases[] = {
      {R"({"v":"a\ud800b"})", u"a\uFFFDb"},
      {R"({"v":"a\uDC00"})", u"a\uFFFD"},
      {R"({"v":"\udc00\ud800"})", u"\uFFFD\uFFFD"},
      {R"({"v":"\ud83d\ud83d\ude00"})", u"\uFFFD\U0001F600"},
      {R"({"v":"x\ud800\n"})", u"x\uFFFD\n"},
      // Escaped backslashes and pairs stay as they are.
      {R"({"v":"\\ud800 \ud83d\ude00 \u00e9"})", u""},
      {R"({"v":"\\\ud800"})", u"\\\uFFFD"},
  };
  for (const auto& c : cases) {
    auto replaced = ReplaceLoneSurrogateEscapes(c.message);
    if (c.value.empty()) {
      EXPECT_FALSE(replaced) << c.message;
      continue;
    }
    ASSERT_TRUE(replaced) << c.message;
    auto parsed = nlohmann::json::parse(*replaced, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << *replaced;
    EXPECT_EQ(FromUtf8(parsed["v"].get<std::string>()), c.value) << c.message;
  }
}

}  // namespace
}  // namespace kobalist
