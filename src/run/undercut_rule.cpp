/*
 * Turns a row's sheet price into the price to submit, measured against the lowest price read from
 * a page. UpdateLowestPrice has to run on the row's page first, since DecideUndercut works from
 * the two members it sets. ApplyUndercut is the same decision with the reason dropped. Unreadable
 * or out-of-range input ends in an OperationFailure instead of a price.
 */
#include "run/undercut_rule.h"

#include <limits>
#include <optional>
#include <string_view>

#include "base/number_text.h"
#include "base/operation_failure.h"
#include "run/run_texts.h"

namespace kobalist {
namespace {

constexpr std::u16string_view kLowestPriceMarker = u"最低価格";
constexpr size_t kStretchLength = 50;
constexpr char16_t kPriceTerminator = u'円';

int32_t ReadWindowInteger(const std::u16string& text, std::u16string_view field) {
  std::optional<int32_t> value = ReadInteger(text);
  if (!value) {
    throw OperationFailure(FailureKind::kInputUnreadable,
                           run_texts::IntegerUnreadable(field, text));
  }
  return *value;
}

// A price below 1 yen is never handed to the marketplace.
std::u16string SubmittablePrice(int64_t price) {
  // Takes int64 so that a result beyond int32 arrives here intact and is refused, not wrapped.
  if (price < std::numeric_limits<int32_t>::min() || price > std::numeric_limits<int32_t>::max()) {
    throw OperationFailure(FailureKind::kNumberOutOfRange,
                           run_texts::UndercutPriceOutOfRange(price));
  }
  if (price < 1) {
    throw OperationFailure(FailureKind::kNumberOutOfRange,
                           run_texts::UndercutPriceBelowOneYen(price));
  }
  return IntegerText(price);
}

}  // namespace

void UndercutRule::UpdateLowestPrice(const std::u16string& pageText) {
  const size_t marker = pageText.find(kLowestPriceMarker);
  if (marker == std::u16string::npos) {
    throw OperationFailure(FailureKind::kPageFailed, run_texts::kNoLowestPrice);
  }
  // The 50 characters include the marker itself. Characters other than ASCII digits are skipped,
  // so "最低価格:1,980円" reads as 1980.
  const std::u16string stretch = pageText.substr(marker, kStretchLength);
  const size_t terminator = stretch.find(kPriceTerminator);
  // Without a 円 in reach the source is empty, so the page counts as showing no lowest price.
  const std::u16string source =
      terminator == std::u16string::npos ? u"" : stretch.substr(0, terminator + 1);

  bool anyDigit = false;
  int64_t value = 0;
  for (char16_t c : source) {
    if (c < u'0' || c > u'9') continue;
    anyDigit = true;
    value = value * 10 + (c - u'0');
    // Checking after each digit keeps value far below the int64 limit however long the digit run
    // is.
    if (value > std::numeric_limits<int32_t>::max()) {
      throw OperationFailure(FailureKind::kNumberOutOfRange, run_texts::kLowestPriceOutOfRange);
    }
  }
  lowestPriceShown_ = anyDigit;
  if (anyDigit) lowestPrice_ = static_cast<int32_t>(value);
}

std::u16string UndercutRule::ApplyUndercut(const std::u16string& price,
                                           const std::u16string& undercutThresholdText,
                                           const std::u16string& undercutAmountText) const {
  return DecideUndercut(price, undercutThresholdText, undercutAmountText).price;
}

UndercutResult UndercutRule::DecideUndercut(const std::u16string& price,
                                            const std::u16string& undercutThresholdText,
                                            const std::u16string& undercutAmountText) const {
  const int32_t threshold =
      ReadWindowInteger(undercutThresholdText, run_texts::kUndercutThresholdField);
  const int32_t amount = ReadWindowInteger(undercutAmountText, run_texts::kUndercutAmountField);
  // Both window texts have been read by now, so an unreadable amount fails even with the rule off,
  // while the price is not looked at.
  if (threshold == 0) return {price, UndercutDecision::kNoThreshold};

  // The price must read as a number before a missing lowest price may leave it unchanged.
  std::optional<double> priceValue = ReadNumber(price);
  if (!priceValue) {
    throw OperationFailure(FailureKind::kInputUnreadable,
                           run_texts::NumberUnreadable(run_texts::kPriceColumn, price));
  }
  if (!lowestPriceShown_) return {price, UndercutDecision::kNoLowestPrice};
  // The subtraction is done in double, so a price far outside int32 reaches the check below.
  std::optional<int32_t> difference = RoundToInt32(*priceValue - lowestPrice_);
  if (!difference) {
    throw OperationFailure(FailureKind::kNumberOutOfRange,
                           run_texts::PriceDifferenceOutOfRange(price));
  }

  if (amount != 0) {
    // Both ends are exclusive of no change: with lowest 1000, threshold 100 and amount 10, sheet
    // prices 1001 to 1099 become 990, while 1000 and 1100 stay.
    if (*difference >= 1 && *difference < threshold) {
      return {SubmittablePrice(static_cast<int64_t>(lowestPrice_) - amount),
              UndercutDecision::kUndercut};
    }
    return {price, UndercutDecision::kOutsideRange};
  }
  // Here the threshold itself is included and there is no lower bound: with lowest 1000 and
  // threshold 100, a sheet price of 1100 becomes 1000.
  if (*difference <= threshold) {
    return {SubmittablePrice(lowestPrice_), UndercutDecision::kMatchedLowest};
  }
  return {price, UndercutDecision::kOutsideRange};
}

}  // namespace kobalist
