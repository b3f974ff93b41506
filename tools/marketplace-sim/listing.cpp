/*
 * Gives the word under which a listing's state is reported.
 */
#include "marketplace-sim/listing.h"

namespace kobalist::marketplace_sim {

const char* StateName(ListingState state) {
  return state == ListingState::kActive ? "active" : "cancelled";
}

}  // namespace kobalist::marketplace_sim
