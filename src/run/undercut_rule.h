#pragma once

#include <cstdint>
#include <string>

namespace kobalist {

// What the rule made of a row's price.
enum class UndercutDecision {
  kUndercut,       // 値下げ: the lowest price less the undercut amount
  kMatchedLowest,  // 最低価格に合わせる: the lowest price itself (undercut amount 0)
  kOutsideRange,   // 範囲外のため据え置き: the sheet's price, outside the threshold
  kNoLowestPrice,  // 最低価格なし: the sheet's price, the page showing no lowest price
  kNoThreshold,    // クグリ値差額0: the sheet's price, the rule being off
};

struct UndercutResult {
  std::u16string price;
  UndercutDecision decision;
};

// The price to submit: the sheet's price, or an undercut of the lowest price that the
// update page shows. One rule lives for one run. A page without a lowest price leaves
// lowestPrice() as an earlier page gave it, but nothing is undercut from that value.
class UndercutRule {
 public:
  // Reads the digits between the first "最低価格" and the first "円" within 50 characters
  // of it. Throws OperationFailure when the page has no "最低価格" marker or the digits
  // exceed int32; leaves lowestPrice unchanged on any failure.
  void UpdateLowestPrice(const std::u16string& pageText);

  // Throws OperationFailure when a window text or (with a threshold) the price does not
  // read as a number, on int32 overflow, and when the price it computes is below 1 yen.
  std::u16string ApplyUndercut(const std::u16string& price,
                               const std::u16string& undercutThresholdText,
                               const std::u16string& undercutAmountText) const;
  // As ApplyUndercut, and which way the rule decided, for the run's record of the row.
  UndercutResult DecideUndercut(const std::u16string& price,
                                const std::u16string& undercutThresholdText,
                                const std::u16string& undercutAmountText) const;

  // The lowest price the last page that showed one gave (0 before any); what an undercut
  // price was computed from, for the run's record of the row.
  int32_t lowestPrice() const { return lowestPrice_; }
  // Whether the last page read showed a lowest price.
  bool lowestPriceShown() const { return lowestPriceShown_; }

 private:
  int32_t lowestPrice_ = 0;
  // Whether the last page read showed a lowest price; without one nothing is undercut,
  // rather than undercutting with another listing's price.
  bool lowestPriceShown_ = false;
};

}  // namespace kobalist
