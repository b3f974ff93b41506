/*
 * Keeps the listings in one vector, with two maps that lead from an exhibit ID or a SKU to a
 * position in it, and a log of requests beside them. One mutex guards all four, and each public
 * method holds it for as long as it touches them. Positions stay valid because the vector changes
 * size only in Replace, which rebuilds both maps under the same lock. Cancel and Update edit a
 * listing in place, and StateJson reports the result together with the log.
 */
#include "marketplace-sim/listing_store.h"

#include <algorithm>

namespace kobalist::marketplace_sim {

void ListingStore::Replace(std::vector<Listing> listings) {
  std::lock_guard lock(mutex_);
  listings_ = std::move(listings);
  byId_.clear();
  bySku_.clear();
  // emplace keeps an entry that already exists, so the first listing wins: with SKU "A" at
  // positions 0 and 2, bySku_ holds 0.
  for (std::size_t i = 0; i < listings_.size(); ++i) {
    byId_.emplace(listings_[i].exhibitId, i);
    bySku_.emplace(listings_[i].sku, i);
  }
  requests_.clear();
}

std::optional<Listing> ListingStore::FindById(const std::string& exhibitId) const {
  std::lock_guard lock(mutex_);
  const auto it = byId_.find(exhibitId);
  if (it == byId_.end()) return std::nullopt;
  return listings_[it->second];
}

std::optional<Listing> ListingStore::FindBySku(const std::string& sku) const {
  std::lock_guard lock(mutex_);
  const auto it = bySku_.find(sku);
  if (it == bySku_.end()) return std::nullopt;
  return listings_[it->second];
}

bool ListingStore::OmitsSearchField(const std::string& fieldName) const {
  std::lock_guard lock(mutex_);
  return std::any_of(listings_.begin(), listings_.end(),
                     [&](const Listing& listing) { return listing.omitField == fieldName; });
}

// The caller must already hold mutex_, which is not recursive, and must drop the pointer before
// releasing it, since Replace frees the old elements.
Listing* ListingStore::ActiveListing(const std::string& exhibitId) {
  const auto it = byId_.find(exhibitId);
  if (it == byId_.end()) return nullptr;
  Listing& listing = listings_[it->second];
  return listing.state == ListingState::kActive ? &listing : nullptr;
}

bool ListingStore::Cancel(const std::string& exhibitId) {
  std::lock_guard lock(mutex_);
  Listing* listing = ActiveListing(exhibitId);
  if (listing == nullptr) return false;
  listing->state = ListingState::kCancelled;
  ++listing->cancels;
  return true;
}

bool ListingStore::Update(const std::string& exhibitId, const std::optional<std::string>& price,
                          const std::optional<std::string>& stock) {
  std::lock_guard lock(mutex_);
  Listing* listing = ActiveListing(exhibitId);
  if (listing == nullptr) return false;
  // An empty string is a value and overwrites the old one; only nullopt keeps it. The update is
  // counted even when both are left out.
  if (price) listing->price = *price;
  if (stock) listing->stock = *stock;
  ++listing->updates;
  return true;
}

void ListingStore::Record(RecordedRequest request) {
  // Taken before the lock, so that waiting for another thread does not count as arrival time.
  request.atMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_)
          .count();
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(request));
}

nlohmann::json ListingStore::StateJson() const {
  std::lock_guard lock(mutex_);
  nlohmann::json listings = nlohmann::json::array();
  for (const Listing& listing : listings_) {
    listings.push_back({{"exhibitId", listing.exhibitId},
                        {"sku", listing.sku},
                        {"price", listing.price},
                        {"stock", listing.stock},
                        {"state", StateName(listing.state)},
                        {"discontinued", listing.discontinued},
                        {"lowestPrice", listing.lowestPrice ? nlohmann::json(*listing.lowestPrice)
                                                            : nlohmann::json(nullptr)},
                        {"updates", listing.updates},
                        {"cancels", listing.cancels}});
  }
  nlohmann::json requests = nlohmann::json::array();
  for (const RecordedRequest& request : requests_) {
    requests.push_back({{"method", request.method},
                        {"path", request.path},
                        {"form", nlohmann::json(request.form)},
                        {"atMs", request.atMs}});
  }
  return {{"listings", std::move(listings)}, {"requests", std::move(requests)}};
}

}  // namespace kobalist::marketplace_sim
