/*
 * Drives the seller pages through the page driver, keeping at most one markup snapshot in
 * current_. Steps that load a page or submit a form drop the snapshot first, so a failed load
 * cannot leave the previous page's text to be searched. Searches and opened pages refill it at
 * once; after other loads, the first check that needs markup reads it.
 */
#include "run/marketplace_pages.h"

#include <string_view>
#include <vector>

namespace kobalist {
namespace {

constexpr std::u16string_view kDiscontinuedNotice =
    u"この商品はマーケットプレイスでの取扱いが中止されました";
constexpr std::u16string_view kNoInformationNotice = u"閲覧可能な情報はありませんでした";
constexpr std::u16string_view kExhibitIdMarker = u"exhibit_id=";
constexpr char16_t kConfirmCancel[] = u"imageField";

bool Contains(std::u16string_view text, std::u16string_view marker) {
  return text.find(marker) != std::u16string_view::npos;
}

}  // namespace

const PageMarkup& MarketplacePages::Current() {
  if (!current_) current_ = page_.ReadMarkup();
  return *current_;
}

// The returned reference points into current_ and is good only until the next load or submission.
const PageMarkup& MarketplacePages::OpenAndRead(const std::u16string& url) {
  current_.reset();
  page_.Navigate(url);
  current_ = page_.WaitForReadyAndRead();
  return *current_;
}

void MarketplacePages::SubmitAndAwait(std::span<const FormField> fields,
                                      const std::u16string& submitter, const Sent& sent) {
  current_.reset();
  page_.FillAndSubmit(fields, submitter);
  // Runs before the wait, so a failure while waiting still leaves the form reported as sent; a
  // throw from FillAndSubmit skips it.
  sent();
  page_.WaitForReady();
}

void MarketplacePages::OpenListingPage() {
  current_.reset();
  page_.Navigate(addresses_.ListingPage());
  page_.WaitForReady();
}

void MarketplacePages::SearchListing(SearchKeyKind kind, const std::u16string& key) {
  const std::u16string field = kind == SearchKeyKind::ExhibitId ? u"exhibit_id" : u"sku";
  const FormField search[] = {{field, key}};
  current_.reset();
  page_.FillAndSubmit(search, field);
  // The result is read at once: the discontinued check and the exhibit ID need it.
  current_ = page_.WaitForReadyAndRead();
}

bool MarketplacePages::IsDiscontinued() { return Contains(Current().Inner(), kDiscontinuedNotice); }

bool MarketplacePages::CancelListing(const std::u16string& exhibitId, const Sent& sent) {
  return CancelListingIfFound(exhibitId, sent);
}

std::u16string MarketplacePages::ExtractExhibitId() {
  const std::u16string& text = Current().Outer();
  const size_t marker = text.find(kExhibitIdMarker);
  if (marker == std::u16string::npos) return {};
  // Markup continuing 1234567" gives eight characters ending in the quote, which is dropped,
  // leaving 1234567; substr returns fewer when the markup ends sooner.
  std::u16string id = text.substr(marker + kExhibitIdMarker.size(), 8);
  if (id.size() == 8 && id[7] == u'"') id.pop_back();
  return id;
}

bool MarketplacePages::CancelListingIfFound(const std::u16string& exhibitId, const Sent& sent) {
  if (Contains(OpenAndRead(addresses_.CancelPage(exhibitId)).Inner(), kNoInformationNotice)) {
    // Nothing was submitted on this path, so sent is not called.
    return false;
  }
  SubmitAndAwait({}, kConfirmCancel, sent);
  return true;
}

std::u16string MarketplacePages::OpenUpdatePage(const std::u16string& exhibitId) {
  return OpenAndRead(addresses_.UpdatePage(exhibitId)).Outer();
}

bool MarketplacePages::ShowsNoInformation(std::u16string_view pageText) {
  return Contains(pageText, kNoInformationNotice);
}

void MarketplacePages::SubmitUpdate(const std::u16string& price,
                                    const std::optional<std::u16string>& stock, const Sent& sent) {
  std::vector<FormField> fields{{u"price", price}};
  if (stock) fields.push_back({u"stock", *stock});
  // The last field also picks the form: stock when given, otherwise price, which is always
  // present, so back() is valid.
  SubmitAndAwait(fields, fields.back().name, sent);
}

}  // namespace kobalist
