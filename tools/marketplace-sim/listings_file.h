#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "marketplace-sim/listing.h"

namespace kobalist::marketplace_sim {

// Parses a listings document ({"listings": [...]}); throws std::invalid_argument naming the
// listing and the field at fault. Exhibit IDs must be unique.
std::vector<Listing> ParseListings(const std::string& jsonText);

// Reads and parses a listings file; throws std::runtime_error naming the file and the cause.
std::vector<Listing> ReadListingsFile(const std::filesystem::path& path);

}  // namespace kobalist::marketplace_sim
