#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kobalist::marketplace_sim {

enum class ListingState { kActive, kCancelled };

// One listing as the seller pages show it. Texts are UTF-8 and kept exactly as the listings
// file or the last submission gave them.
struct Listing {
  std::string exhibitId;
  std::string sku;
  std::string price;
  std::string stock;
  std::optional<std::int64_t> lowestPrice;
  bool discontinued = false;
  // Name of the one element its page leaves out ("" for none), to exercise a page that lacks it.
  std::string omitField;
  ListingState state = ListingState::kActive;
  int updates = 0;
  int cancels = 0;
};

const char* StateName(ListingState state);

}  // namespace kobalist::marketplace_sim
