#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "run/page_driver.h"
#include "run/search_key_kind.h"
#include "run/seller_site_addresses.h"

namespace kobalist {

// The marketplace's seller-administration pages as the run uses them: field names,
// notice texts and the exhibit-ID extraction. Works only through the borrowed
// PageDriver; every operation that loads a page returns once it is ready. A page the run
// reads is read as its wait ends, once; a page it does not read is only waited for. Page
// failures reach the caller unchanged. An operation that submits a form calls its sent
// callback the moment the form has gone out, before the site's answer is awaited.
class MarketplacePages {
 public:
  using Sent = std::function<void()>;

  MarketplacePages(PageDriver& page, SellerSiteAddresses addresses)
      : page_(page), addresses_(std::move(addresses)) {}

  void OpenListingPage();
  // Sets only the field of the chosen kind and submits the form that owns it.
  void SearchListing(SearchKeyKind kind, const std::u16string& key);
  bool IsDiscontinued();
  // Cancels a discontinued listing as CancelListingIfFound does: a cancel page without
  // information means a cancellation of before (a run stopped after it) and is no failure.
  bool CancelListing(const std::u16string& exhibitId, const Sent& sent);
  // The ID after the first "exhibit_id=" of the current page: 8 characters, or 7 when the
  // 8th is a double quote. The empty text, which names no listing, when there is none.
  std::u16string ExtractExhibitId();
  // Confirms unless the cancel page shows that there is nothing to cancel; true when it
  // confirmed.
  bool CancelListingIfFound(const std::u16string& exhibitId, const Sent& sent);
  // The update page's whole markup.
  std::u16string OpenUpdatePage(const std::u16string& exhibitId);
  static bool ShowsNoInformation(std::u16string_view pageText);
  // Sets the price, and the stock when given, then submits the update form.
  void SubmitUpdate(const std::u16string& price, const std::optional<std::u16string>& stock,
                    const Sent& sent);

 private:
  // The current document's markup, read once.
  const PageMarkup& Current();
  // Loads the page and reads it as it is ready.
  const PageMarkup& OpenAndRead(const std::u16string& url);
  // Submits, says so, and waits for the answer, which nothing reads unless asked.
  void SubmitAndAwait(std::span<const FormField> fields, const std::u16string& submitter,
                      const Sent& sent);

  PageDriver& page_;
  SellerSiteAddresses addresses_;
  std::optional<PageMarkup> current_;
};

}  // namespace kobalist
