#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "marketplace-sim/listing.h"

namespace kobalist::marketplace_sim {

inline constexpr std::string_view kListingPagePath = "/dmpa/-/exhibit_list/";
inline constexpr std::string_view kCancelPagePrefix = "/dmpa/-/cancel_exhibit/=/exhibit_id=";
inline constexpr std::string_view kUpdatePagePrefix = "/dmpa/-/update_exhibit/=/exhibit_id=";
inline constexpr std::string_view kCancelImagePath = "/static/cancel.png";

inline constexpr std::string_view kDiscontinuedNotice =
    "この商品はマーケットプレイスでの取扱いが中止されました";
inline constexpr std::string_view kNoInformationNotice = "閲覧可能な情報はありませんでした";
inline constexpr std::string_view kNothingFoundNotice = "該当する商品はありません";
inline constexpr std::string_view kCancelledNotice = "出品を取り消しました";
inline constexpr std::string_view kUpdatedNotice = "更新しました";

// Which search fields the listing page's form holds.
struct SearchFormFields {
  bool exhibitId = true;
  bool sku = true;
};

// Complete HTML documents. Every listing text is escaped. No markup before a search result
// holds "exhibit_id=", since the tool takes the first occurrence of the whole document.
std::string LoginPage(const std::string& next, bool missingCredentials);
std::string ListingPage(const SearchFormFields& fields);
// found: the listing the search matched, or none.
std::string SearchResultPage(const SearchFormFields& fields, const std::optional<Listing>& found);
std::string CancelConfirmationPage(const Listing& listing);
std::string CancelledPage(const std::string& exhibitId);
std::string UpdatePage(const Listing& listing);
std::string UpdatedPage();
std::string NoInformationPage();
std::string NotFoundPage();

}  // namespace kobalist::marketplace_sim
