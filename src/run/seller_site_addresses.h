#pragma once

#include <string>

namespace kobalist {

// The addresses of the three seller-administration pages under one site base.
class SellerSiteAddresses {
 public:
  // base: scheme and host without a trailing slash ("https://...", or the simulator's
  // "http://dmm.localhost:PORT" in tests).
  explicit SellerSiteAddresses(std::u16string base) : base_(std::move(base)) {}

  std::u16string ListingPage() const;
  // The exhibit ID is percent-encoded as a URL component, so no ID, whether from the
  // workbook or from a page, can lead the seller's browser elsewhere; digits are unchanged.
  std::u16string CancelPage(const std::u16string& exhibitId) const;
  std::u16string UpdatePage(const std::u16string& exhibitId) const;

 private:
  std::u16string base_;
};

// Every character outside the unreserved ASCII set as %XX of its UTF-8 bytes.
std::u16string PercentEncodeComponent(const std::u16string& text);

}  // namespace kobalist
