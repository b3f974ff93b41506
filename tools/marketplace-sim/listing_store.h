#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "marketplace-sim/listing.h"

namespace kobalist::marketplace_sim {

struct RecordedRequest {
  std::string method;
  std::string path;  // percent-decoded
  std::map<std::string, std::string> form;
  // When it arrived, in milliseconds since the simulator started: the benchmarks take
  // every tool's time per row from it.
  double atMs = 0;
};

// The simulator's listings and request log, shared by the server's worker threads. Lookups
// return copies so that a page is rendered from one consistent snapshot.
class ListingStore {
 public:
  // Replaces every listing and clears the request log.
  void Replace(std::vector<Listing> listings);

  std::optional<Listing> FindById(const std::string& exhibitId) const;
  // The first listing in file order with that SKU.
  std::optional<Listing> FindBySku(const std::string& sku) const;
  // True when some listing asks its search form to lack the field of that name.
  bool OmitsSearchField(const std::string& fieldName) const;

  // Both answer false, changing nothing, for an unknown or cancelled listing.
  bool Cancel(const std::string& exhibitId);
  // A value left out keeps the listing's current one.
  bool Update(const std::string& exhibitId, const std::optional<std::string>& price,
              const std::optional<std::string>& stock);

  // Logs the request with its arrival time.
  void Record(RecordedRequest request);

  // {"listings": [...], "requests": [...]} as the state endpoint reports it.
  nlohmann::json StateJson() const;

 private:
  Listing* ActiveListing(const std::string& exhibitId);

  mutable std::mutex mutex_;
  std::vector<Listing> listings_;
  std::unordered_map<std::string, std::size_t> byId_;
  std::unordered_map<std::string, std::size_t> bySku_;
  std::vector<RecordedRequest> requests_;
  const std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace kobalist::marketplace_sim
