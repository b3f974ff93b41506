#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kobalist::demo {

// One workbook row of the run and its listing on the marketplace before and after it.
struct ListingRow {
  int32_t row = 0;
  std::string exhibitId;
  // The listing with that exhibit ID in the simulator's state; null when there is none.
  nlohmann::json before;
  nlohmann::json after;
  // Unknown when the workbook could not be looked at.
  std::optional<bool> paintedRed;
};

// The rows from first to last up to the end of the data (column A empty or 0), each with
// its listing in the simulator states before and after. isRed(row, column) tells whether a
// cell of the open workbook is filled red (empty: unknown); a row counts as painted when A
// to E all are.
std::vector<ListingRow> ListingRows(const nlohmann::json& workbookRows, int32_t first, int32_t last,
                                    const nlohmann::json& before, const nlohmann::json& after,
                                    const std::function<bool(int32_t, int)>& isRed);

// A plain-text table: row, exhibit ID, SKU, price, stock and state as "before -> after",
// and whether the row was painted red.
void PrintListingTable(std::ostream& out, const std::vector<ListingRow>& rows);

}  // namespace kobalist::demo
