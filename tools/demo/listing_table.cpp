/*
 * Lines up a range of workbook rows with the listing each one names in two snapshots of the
 * simulator's state, and prints the result as text. ListingRows looks each exhibit ID up in both
 * snapshots and asks the caller's isRed about the cells; PrintListingTable then works from the
 * finished rows alone. A listing absent from a snapshot travels as JSON null and is printed as
 * "-".
 */
#include "demo/listing_table.h"

#include <iomanip>

namespace kobalist::demo {
namespace {

// Turns an ID cell holding the number 1234 into "1234", because the state keeps its IDs as strings
// and a number would never compare equal. Null and other types give "", which ListingRows takes as
// the end of the data.
std::string CellText(const nlohmann::json& cell) {
  if (cell.is_string()) return cell.get<std::string>();
  if (cell.is_number_integer()) return std::to_string(cell.get<long long>());
  if (cell.is_number()) return cell.dump();
  return "";
}

nlohmann::json ListingById(const nlohmann::json& state, const std::string& exhibitId) {
  for (const nlohmann::json& listing : state.at("listings")) {
    if (listing.at("exhibitId") == exhibitId) return listing;
  }
  return nullptr;
}

std::string Field(const nlohmann::json& listing, const char* name) {
  return listing.is_null() ? "-" : listing.at(name).get<std::string>();
}

// Prices 1000 and 1200 give "1000 -> 1200", an unchanged 1000 stays "1000", and a listing found
// only afterwards gives "- -> 1200".
std::string Change(const ListingRow& row, const char* name) {
  const std::string before = Field(row.before, name);
  const std::string after = Field(row.after, name);
  return before == after ? before : before + " -> " + after;
}

}  // namespace

std::vector<ListingRow> ListingRows(const nlohmann::json& workbookRows, int32_t first, int32_t last,
                                    const nlohmann::json& before, const nlohmann::json& after,
                                    const std::function<bool(int32_t, int)>& isRed) {
  const nlohmann::json& rows = workbookRows.at("rows");
  std::vector<ListingRow> result;
  // Rows count from 1 and the JSON array from 0, hence row - 1 below; a first row under 1 yields
  // an empty result.
  for (int32_t row = first; row <= last && row >= 1; ++row) {
    if (static_cast<size_t>(row) > rows.size() || rows[row - 1].empty()) break;
    const std::string exhibitId = CellText(rows[row - 1][0]);
    if (exhibitId.empty() || exhibitId == "0") break;
    ListingRow entry{row, exhibitId, ListingById(before, exhibitId), ListingById(after, exhibitId),
                     std::nullopt};
    if (isRed) {
      entry.paintedRed = true;
      // Stops at the first cell that is not red, which spares the remaining calls into the office.
      for (int column = 1; column <= 5 && *entry.paintedRed; ++column) {
        entry.paintedRed = isRed(row, column);
      }
    }
    result.push_back(std::move(entry));
  }
  return result;
}

void PrintListingTable(std::ostream& out, const std::vector<ListingRow>& rows) {
  auto line = [&](const std::string& row, const std::string& id, const std::string& sku,
                  const std::string& price, const std::string& stock, const std::string& state,
                  const std::string& red) {
    out << std::left << std::setw(5) << row << std::setw(10) << id << std::setw(12) << sku
        << std::setw(16) << price << std::setw(10) << stock << std::setw(22) << state << red
        << "\n";
  };
  line("row", "exhibit", "SKU", "price", "stock", "state", "painted red");
  for (const ListingRow& row : rows) {
    line(std::to_string(row.row), row.exhibitId, Field(row.before, "sku"), Change(row, "price"),
         Change(row, "stock"), Change(row, "state"),
         !row.paintedRed   ? "?"
         : *row.paintedRed ? "yes (A-E)"
                           : "no");
  }
}

}  // namespace kobalist::demo
