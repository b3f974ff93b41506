/*
 * Answers a fake browser's navigations and submissions from a small table of listings, so a run
 * can be tested against a site that remembers what was done to it. Navigation picks a page by URL
 * and shows the listing's present state; a submission is told apart by the URL it came from and
 * changes that state. Tests fill the table beforehand and inspect it afterwards.
 */
#pragma once

#include <map>
#include <string>

#include "tests/run/fake_page_driver.h"

namespace kobalist::testing {

// Scripts a FakePageDriver as the seller-admin site: the listing page with its search,
// cancel and update pages per listing, and what each submission changes.
class ScriptedMarketplace {
 public:
  // The defaults describe a live listing with a readable lowest price, so a test sets only what it
  // cares about.
  struct Listing {
    std::u16string sku;
    bool discontinued = false;
    std::u16string lowestPriceMarkup = u"最低価格：<b>100</b>円";
    bool cancelled = false;
    std::u16string price = u"500";
    std::u16string stock = u"1";
    int updates = 0;
  };

  static constexpr char16_t kBase[] = u"https://seller.test";

  // Both handlers hold a pointer to this object, so it must stay alive and in place while the page
  // is used; a copy would leave them pointing at the original.
  explicit ScriptedMarketplace(FakePageDriver& page) {
    page.onNavigate = [this](const std::u16string& url) { return PageAt(url); };
    page.onSubmit = [this](const std::u16string& url,
                           const std::map<std::u16string, std::u16string>& fields,
                           const std::u16string&) { return Submit(url, fields); };
  }

  // Kept in key order, so when several listings share a SKU the search answers with the smallest
  // id.
  std::map<std::u16string, Listing> listings;  // by exhibit ID

  static std::u16string ListingPage() { return std::u16string(kBase) + u"/dmpa/-/exhibit_list/"; }
  static std::u16string CancelPage(const std::u16string& id) {
    return std::u16string(kBase) + u"/dmpa/-/cancel_exhibit/=/exhibit_id=" + id;
  }
  static std::u16string UpdatePage(const std::u16string& id) {
    return std::u16string(kBase) + u"/dmpa/-/update_exhibit/=/exhibit_id=" + id;
  }

 private:
  using Page = FakePageDriver::Page;
  static constexpr char16_t kNoInformation[] = u"<p>閲覧可能な情報はありませんでした</p>";

  // A cancelled listing counts as absent, so its cancel and update pages then show the
  // no-information notice.
  Listing* Find(const std::u16string& id) {
    auto found = listings.find(id);
    return found == listings.end() || found->second.cancelled ? nullptr : &found->second;
  }
  static std::u16string IdOf(const std::u16string& url, const std::u16string& prefix) {
    // A URL that lacks the prefix yields a control character, meant as an id that no listing has,
    // so the lookup in Find fails.
    return url.rfind(prefix, 0) == 0 ? url.substr(prefix.size()) : u"\x01";
  }
  // Both search fields come back empty on each result page, so one search leaves no key behind for
  // the next.
  static Page SearchForm(const std::u16string& result) {
    return Page{u"<form>検索</form>" + result, {{u"exhibit_id", u""}, {u"sku", u""}}};
  }

  Page PageAt(const std::u16string& url) {
    if (url == ListingPage()) return SearchForm(u"");
    if (url.rfind(CancelPage(u""), 0) == 0) {
      return Find(IdOf(url, CancelPage(u"")))
                 ? Page{u"<form>取り消しますか</form>", {{u"imageField", u""}}}
                 : Page{kNoInformation, {}};
    }
    if (Listing* listing = Find(IdOf(url, UpdatePage(u"")))) {
      return Page{u"<form>" + listing->lowestPriceMarkup + u"</form>",
                  {{u"price", listing->price}, {u"stock", listing->stock}}};
    }
    return Page{kNoInformation, {}};
  }

  Page Submit(const std::u16string& url, const std::map<std::u16string, std::u16string>& fields) {
    if (url == ListingPage()) {
      for (auto& [id, listing] : listings) {
        // A filled exhibit_id decides alone; the SKU is compared only when that field is empty.
        bool match = fields.at(u"exhibit_id").empty() ? fields.at(u"sku") == listing.sku
                                                      : fields.at(u"exhibit_id") == id;
        if (!match) continue;
        std::u16string notice =
            listing.discontinued ? u"<p>この商品はマーケットプレイスでの取扱いが中止されました</p>"
                                 : u"";
        // The link carries the exhibit_id= marker followed by the id, which is where an id can be
        // read from the result.
        return SearchForm(notice + u"<a href=\"/dmpa/-/update_exhibit/=/exhibit_id=" + id + u"\">" +
                          id + u"</a>");
      }
      return SearchForm(u"<p>該当する商品はありません</p>");
    }
    const std::u16string cancelId = IdOf(url, CancelPage(u""));
    if (Listing* listing = Find(cancelId)) {
      // The entry stays in the table, so a test can still look at it after the cancellation.
      listing->cancelled = true;
      return Page{u"<p>取り消しました</p><a href=\"list?exhibit_id=" + cancelId + u"\">戻る</a>",
                  {}};
    }
    if (Listing* listing = Find(IdOf(url, UpdatePage(u"")))) {
      // The fields start from the values the update page showed, so submitting only a new price of
      // 99 writes back the old stock, 1 by default. The counter rises even when nothing changed.
      listing->price = fields.at(u"price");
      listing->stock = fields.at(u"stock");
      ++listing->updates;
      return Page{u"<p>更新しました</p>", {}};
    }
    return Page{kNoInformation, {}};
  }
};

}  // namespace kobalist::testing
