/*
 * Turns listings JSON into checked Listing values and stops at the first fault. ReadListingsFile
 * loads the text and hands it to ParseListings, which checks the outer shape, sends each entry
 * through ParseListing and rejects repeated IDs. A fault travels up as std::invalid_argument, with
 * the entry's index when one entry is to blame. ReadListingsFile turns it into std::runtime_error
 * with the path added, while the server's PUT endpoint calls ParseListings directly and answers
 * 400.
 */
#include "marketplace-sim/listings_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

namespace kobalist::marketplace_sim {
namespace {

using nlohmann::json;

// AddListingPage asks the store about "exhibit_id" and "sku" by these exact spellings, so a name
// changed here has to change there too.
constexpr std::array<std::string_view, 5> kOmittableFields = {"price", "stock", "imageField",
                                                              "exhibit_id", "sku"};

[[noreturn]] void Fail(std::size_t index, const std::string& what) {
  throw std::invalid_argument("listings[" + std::to_string(index) + "]: " + what);
}

// Checks presence and type, not content: an empty string passes, which is why ParseListing tests
// exhibitId again.
std::string RequiredText(const json& entry, std::size_t index, const char* field) {
  const auto it = entry.find(field);
  if (it == entry.end()) Fail(index, std::string("missing \"") + field + "\"");
  if (!it->is_string()) Fail(index, std::string("\"") + field + "\" must be a string");
  return it->get<std::string>();
}

Listing ParseListing(const json& entry, std::size_t index) {
  if (!entry.is_object()) Fail(index, "must be an object");
  Listing listing;
  listing.exhibitId = RequiredText(entry, index, "exhibitId");
  if (listing.exhibitId.empty()) Fail(index, "\"exhibitId\" is empty");
  listing.sku = RequiredText(entry, index, "sku");
  listing.price = RequiredText(entry, index, "price");
  listing.stock = RequiredText(entry, index, "stock");

  // An absent key and an explicit null both leave the default in place. A number such as 1480.0 is
  // refused, since the parser stores it as floating point.
  if (const auto it = entry.find("lowestPrice"); it != entry.end() && !it->is_null()) {
    if (!it->is_number_integer()) Fail(index, "\"lowestPrice\" must be an integer or null");
    listing.lowestPrice = it->get<std::int64_t>();
  }
  if (const auto it = entry.find("discontinued"); it != entry.end()) {
    if (!it->is_boolean()) Fail(index, "\"discontinued\" must be true or false");
    listing.discontinued = it->get<bool>();
  }
  if (const auto it = entry.find("omitField"); it != entry.end()) {
    if (!it->is_string()) Fail(index, "\"omitField\" must be a string");
    listing.omitField = it->get<std::string>();
    if (!listing.omitField.empty() && std::find(kOmittableFields.begin(), kOmittableFields.end(),
                                                listing.omitField) == kOmittableFields.end()) {
      Fail(index,
           "\"omitField\" must be \"\", \"price\", \"stock\", \"imageField\", "
           "\"exhibit_id\" or \"sku\", not \"" +
               listing.omitField + "\"");
    }
  }
  return listing;
}

}  // namespace

std::vector<Listing> ParseListings(const std::string& jsonText) {
  json document;
  try {
    document = json::parse(jsonText);
  } catch (const json::parse_error& e) {
    throw std::invalid_argument(std::string("not valid JSON: ") + e.what());
  }
  if (!document.is_object() || !document.contains("listings") || !document["listings"].is_array()) {
    throw std::invalid_argument("expected an object with a \"listings\" array");
  }
  std::vector<Listing> listings;
  std::unordered_set<std::string> ids;
  for (const json& entry : document["listings"]) {
    // Each pass either appends one listing or throws, so the size is also the entry's position: a
    // fault in the third entry is reported as listings[2].
    const std::size_t index = listings.size();
    Listing listing = ParseListing(entry, index);
    // The set keeps its own copy of the ID, so the listing can be moved into the result
    // afterwards.
    if (!ids.insert(listing.exhibitId).second) {
      Fail(index, "exhibit ID \"" + listing.exhibitId + "\" appears twice");
    }
    listings.push_back(std::move(listing));
  }
  return listings;
}

std::vector<Listing> ReadListingsFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot open listings file " + path.string() + ": " +
                             std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return ParseListings(text.str());
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error("bad listings file " + path.string() + ": " + e.what());
  }
}

}  // namespace kobalist::marketplace_sim
