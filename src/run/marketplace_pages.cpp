#include "run/marketplace_pages.h"

#include <string_view>

namespace kobalist {
namespace {

constexpr std::u16string_view kDiscontinuedNotice =
    u"この商品はマーケットプレイスでの取扱いが中止されました";
constexpr std::u16string_view kNoInformationNotice = u"閲覧可能な情報はありませんでした";
constexpr std::u16string_view kExhibitIdMarker = u"exhibit_id=";
constexpr char16_t kConfirmCancel[] = u"imageField";

bool Contains(const std::u16string& text, std::u16string_view marker) {
  return text.find(marker) != std::u16string::npos;
}

}  // namespace

void MarketplacePages::OpenListingPage() {
  page_.Navigate(addresses_.ListingPage());
  page_.WaitForReady();
}

void MarketplacePages::SearchListing(SearchKeyKind kind, const std::u16string& key) {
  const std::u16string field = kind == SearchKeyKind::ExhibitId ? u"exhibit_id" : u"sku";
  page_.SetValueByName(field, key);
  page_.SubmitFormByName(field);
  page_.WaitForReady();
}

bool MarketplacePages::IsDiscontinued() {
  return Contains(page_.ReadInnerHTML(), kDiscontinuedNotice);
}

bool MarketplacePages::CancelListing(const std::u16string& exhibitId, const Sent& sent) {
  return CancelListingIfFound(exhibitId, sent);
}

std::u16string MarketplacePages::ExtractExhibitId() {
  const std::u16string text = page_.ReadOuterHTML();
  const size_t marker = text.find(kExhibitIdMarker);
  if (marker == std::u16string::npos) return {};
  std::u16string id = text.substr(marker + kExhibitIdMarker.size(), 8);
  if (id.size() == 8 && id[7] == u'"') id.pop_back();
  return id;
}

bool MarketplacePages::CancelListingIfFound(const std::u16string& exhibitId, const Sent& sent) {
  page_.Navigate(addresses_.CancelPage(exhibitId));
  page_.WaitForReady();
  if (Contains(page_.ReadInnerHTML(), kNoInformationNotice)) return false;
  page_.SubmitFormByName(kConfirmCancel);
  sent();
  page_.WaitForReady();
  return true;
}

std::u16string MarketplacePages::OpenUpdatePage(const std::u16string& exhibitId) {
  page_.Navigate(addresses_.UpdatePage(exhibitId));
  page_.WaitForReady();
  return page_.ReadOuterHTML();
}

bool MarketplacePages::ShowsNoInformation(const std::u16string& pageText) {
  return Contains(pageText, kNoInformationNotice);
}

void MarketplacePages::SubmitUpdate(const std::u16string& price,
                                    const std::optional<std::u16string>& stock, const Sent& sent) {
  page_.SetValueByName(u"price", price);
  if (stock) {
    page_.SetValueByName(u"stock", *stock);
    page_.SubmitFormByName(u"stock");
  } else {
    page_.SubmitFormByName(u"price");
  }
  sent();
  page_.WaitForReady();
}

}  // namespace kobalist
