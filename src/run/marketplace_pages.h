#pragma once

#include <optional>
#include <string>

#include "run/page_driver.h"
#include "run/search_key_kind.h"

namespace kobalist {

// The marketplace's seller-administration pages as the run uses them: their addresses,
// field names, notice texts and the exhibit-ID extraction. Works only through the
// borrowed PageDriver; every page load returns after WaitForReady.
class MarketplacePages {
 public:
  // sellerSiteBase: scheme and host, no trailing slash ("https://..." in the program,
  // the simulator's "http://dmm.localhost:PORT" in tests).
  MarketplacePages(PageDriver& page, std::u16string sellerSiteBase);

  std::u16string ListingPageAddress() const;
  // The exhibit ID is percent-encoded as a URL component, so no ID can lead the
  // seller's browser to another page; digit-only IDs are unchanged.
  std::u16string CancelPageAddress(const std::u16string& exhibitId) const;
  std::u16string UpdatePageAddress(const std::u16string& exhibitId) const;

  void OpenListingPage();
  void SearchListing(SearchKeyKind kind, const std::u16string& key);
  bool IsDiscontinued();
  // Confirms the cancellation without looking at the cancel page first.
  void CancelListing(const std::u16string& exhibitId);
  // The ID after the first "exhibit_id=" of the current page: 8 characters, or 7 when the
  // 8th is a double quote; the empty text when the page holds no such marker.
  std::u16string ExtractExhibitId();
  // Confirms only when the cancel page does not say there is nothing to show; true when
  // it confirmed.
  bool CancelListingIfFound(const std::u16string& exhibitId);
  // The update page's whole markup.
  std::u16string OpenUpdatePage(const std::u16string& exhibitId);
  static bool ShowsNoInformation(const std::u16string& pageText);
  // Sets the price, and the stock when given, then submits the update form.
  void SubmitUpdate(const std::u16string& price, const std::optional<std::u16string>& stock);

 private:
  PageDriver& page_;
  std::u16string sellerSiteBase_;
};

}  // namespace kobalist
