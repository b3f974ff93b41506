/*
 * Keeps the tokens in one mutex-guarded set that Open fills and IsOpen searches.
 */
#include "marketplace-sim/session_registry.h"

#include <random>

namespace kobalist::marketplace_sim {

std::string SessionRegistry::Open() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device entropy;
  std::string token;
  for (int i = 0; i < 8; ++i) {
    // Each 32-bit word gives eight digits, lowest nibble first, 64 in all: 0x1A2B3C4D becomes
    // "d4c3b2a1".
    std::uint32_t word = entropy();
    for (int nibble = 0; nibble < 8; ++nibble, word >>= 4) token += kHex[word & 0x0F];
  }
  std::lock_guard lock(mutex_);
  tokens_.insert(token);
  return token;
}

bool SessionRegistry::IsOpen(const std::string& token) const {
  std::lock_guard lock(mutex_);
  return tokens_.contains(token);
}

}  // namespace kobalist::marketplace_sim
