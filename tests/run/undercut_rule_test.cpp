#include "run/undercut_rule.h"

#include <gtest/gtest.h>

#include "base/operation_failure.h"
#include "base/text_encoding.h"

namespace kobalist {
namespace {

UndercutRule RuleAt(const std::u16string& lowestPriceMarkup) {
  UndercutRule rule;
  rule.UpdateLowestPrice(u"<html><body>" + lowestPriceMarkup + u"</body></html>");
  return rule;
}

TEST(UndercutRuleTest, ReadsDigitsBetweenMarkerAndFirstYenSign) {
  const struct {
    const char16_t* page;
    int32_t lowestPrice;
  } cases[] = {
      {u"最低価格：1,980円", 1980},
      {u"最低価格<span class=\"p2\">98</span>円", 298},  // markup digits count
      {u"最低価格：100円 送料200円", 100},               // digits after the first 円 do not
      {u"最低価格 0000123 円", 123},
      {u"最低価格：2147483647円", 2147483647},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RuleAt(c.page).lowestPrice(), c.lowestPrice) << ToUtf8(c.page);
  }
}

TEST(UndercutRuleTest, KeepsLowestPriceWhenThePageShowsNoDigits) {
  UndercutRule rule = RuleAt(u"最低価格：700円");
  const std::u16string far = u"最低価格" + std::u16string(46, u'x') + u"99円";  // 円 at 51st
  for (const std::u16string& page :
       {far, std::u16string(u"最低価格：なし"), std::u16string(u"最低価格：円")}) {
    rule.UpdateLowestPrice(page);
    EXPECT_EQ(rule.lowestPrice(), 700) << ToUtf8(page);
  }
}

TEST(UndercutRuleTest, FailsWithoutMarkerOrAboveInt32AndKeepsState) {
  UndercutRule rule = RuleAt(u"最低価格：700円");
  EXPECT_THROW(rule.UpdateLowestPrice(u"<p>最低 価格：100円</p>"), OperationFailure);
  EXPECT_THROW(rule.UpdateLowestPrice(u"最低価格：2147483648円"), OperationFailure);
  EXPECT_EQ(rule.lowestPrice(), 700);
}

struct UndercutCase {
  const char16_t* threshold;
  const char16_t* amount;
  const char16_t* price;
  const char16_t* expected;  // nullptr: the call fails
};

TEST(UndercutRuleTest, AppliesTheRuleAtLowestPrice100) {
  const UndercutCase cases[] = {
      // threshold 0 leaves any price alone, even one that is no number
      {u"0", u"0", u"1234", u"1234"},
      {u"0", u"5", u"", u""},
      // with an amount: 1 <= difference < threshold
      {u"10", u"1", u"105", u"99"},
      {u"10", u"1", u"101", u"99"},
      {u"10", u"1", u"109", u"99"},
      {u"10", u"1", u"110", u"110"},
      {u"10", u"1", u"100", u"100"},
      {u"10", u"1", u"90", u"90"},
      {u"10", u"1", u"100.5", u"100.5"},  // difference 0.5 rounds to 0
      {u"10", u"1", u"101.5", u"99"},     // 1.5 rounds to 2
      {u"10", u"1", u"100.6", u"99"},
      // without an amount: difference <= threshold, no lower bound
      {u"10", u"0", u"110", u"100"},
      {u"10", u"0", u"111", u"111"},
      {u"10", u"0", u"90", u"100"},
      {u"10", u"0", u"100", u"100"},
      // negative thresholds
      {u"-5", u"1", u"98", u"98"},
      {u"-5", u"0", u"90", u"100"},
      {u"-5", u"0", u"98", u"98"},
      // window texts round halves to even: amount 1.5 is 2, 2.5 is 2; threshold 9.5 is 10
      {u"10", u"1.5", u"105", u"98"},
      {u"10", u"2.5", u"105", u"98"},
      {u"9.5", u"1", u"109", u"99"},
      // failures
      {u"10", u"", u"105", nullptr},
      {u"0", u"", u"105", nullptr},
      {u"abc", u"1", u"105", nullptr},
      {u"10", u"1", u"", nullptr},
      {u"10", u"1", u"abc", nullptr},
      {u"10", u"1", u"3000000000", nullptr},
      {u"10", u"2147483648", u"105", nullptr},
      // a computed price below 1 yen is refused, never submitted
      {u"10", u"120", u"105", nullptr},
      {u"10", u"100", u"105", nullptr},
  };
  const UndercutRule rule = RuleAt(u"最低価格：100円");
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(std::u16string(c.threshold) + u" / " + c.amount + u" / " + c.price));
    if (c.expected) {
      EXPECT_EQ(rule.ApplyUndercut(c.price, c.threshold, c.amount), c.expected);
    } else {
      EXPECT_THROW(rule.ApplyUndercut(c.price, c.threshold, c.amount), OperationFailure);
    }
  }
}

// The decision the journal's 判定 shows, one case for each way the rule goes.
TEST(UndercutRuleTest, SaysWhichWayItDecided) {
  const struct {
    const char16_t* page;
    const char16_t* threshold;
    const char16_t* amount;
    UndercutDecision decision;
  } cases[] = {
      {u"最低価格：100円", u"10", u"1", UndercutDecision::kUndercut},
      {u"最低価格：100円", u"10", u"0", UndercutDecision::kMatchedLowest},
      {u"最低価格：100円", u"3", u"1", UndercutDecision::kOutsideRange},
      {u"最低価格：―円", u"10", u"1", UndercutDecision::kNoLowestPrice},
      {u"最低価格：100円", u"0", u"1", UndercutDecision::kNoThreshold},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.decision));
    const UndercutRule rule = RuleAt(c.page);
    const UndercutResult result = rule.DecideUndercut(u"105", c.threshold, c.amount);
    EXPECT_EQ(result.decision, c.decision);
    EXPECT_EQ(result.price, rule.ApplyUndercut(u"105", c.threshold, c.amount));
  }
}

TEST(UndercutRuleTest, LeavesThePriceAloneWhenTheLastPageShowedNoLowestPrice) {
  UndercutRule rule = RuleAt(u"最低価格：100円");
  rule.UpdateLowestPrice(u"最低価格：なし");
  EXPECT_EQ(rule.ApplyUndercut(u"105", u"10", u"1"), u"105");
  EXPECT_THROW(rule.ApplyUndercut(u"105", u"10", u""), OperationFailure);
  // the price still has to be a number before the missing lowest price leaves it alone
  for (const char16_t* price : {u"", u"未定", u"1,000"}) {
    EXPECT_THROW(rule.ApplyUndercut(price, u"10", u"1"), OperationFailure) << ToUtf8(price);
  }
  rule.UpdateLowestPrice(u"最低価格：100円");
  EXPECT_EQ(rule.ApplyUndercut(u"105", u"10", u"1"), u"99");
}

TEST(UndercutRuleTest, ZeroAmountNeverSubmitsAZeroLowestPrice) {
  const UndercutRule rule = RuleAt(u"最低価格：0円");
  EXPECT_THROW(rule.ApplyUndercut(u"5", u"10", u"0"), OperationFailure);
}

}  // namespace
}  // namespace kobalist
