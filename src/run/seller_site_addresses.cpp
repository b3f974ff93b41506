/*
 * Builds page addresses by joining the site base, a fixed path and, for cancel and update, the
 * exhibit ID passed through PercentEncodeComponent.
 */
#include "run/seller_site_addresses.h"

#include "base/text_encoding.h"

namespace kobalist {

std::u16string SellerSiteAddresses::ListingPage() const { return base_ + u"/dmpa/-/exhibit_list/"; }

std::u16string SellerSiteAddresses::CancelPage(const std::u16string& exhibitId) const {
  return base_ + u"/dmpa/-/cancel_exhibit/=/exhibit_id=" + PercentEncodeComponent(exhibitId);
}

std::u16string SellerSiteAddresses::UpdatePage(const std::u16string& exhibitId) const {
  return base_ + u"/dmpa/-/update_exhibit/=/exhibit_id=" + PercentEncodeComponent(exhibitId);
}

std::u16string PercentEncodeComponent(const std::u16string& text) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string out;
  // Unsigned bytes keep the shift below within kHex: あ is E3 81 82 in UTF-8 and becomes
  // "%E3%81%82". A "%" in the text becomes "%25", so text that is already encoded would be encoded
  // twice.
  for (unsigned char byte : ToUtf8(text)) {
    bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                      (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                      byte == '~';
    if (unreserved) {
      out += static_cast<char16_t>(byte);
    } else {
      out += u'%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace kobalist
