/*
 * Runs MarketplacePages against scripted pages and compares the exact list of driver calls, so an
 * extra read, wait or submission fails a test. Pages come from Serve or from the onNavigate and
 * onSubmit handlers; the operations reach them through the fake driver, and the sent callback
 * writes into the same list, which puts it in order with the driver's own calls. Address building
 * and the cutting of the root's tags are tested without a driver.
 */
#include "run/marketplace_pages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "tests/run/fake_page_driver.h"

namespace kobalist {
namespace {

using ::testing::ElementsAre;
using testing::FakePageDriver;

constexpr char16_t kBase[] = u"https://seller.test";

class MarketplacePagesTest : public ::testing::Test {
 protected:
  // Notes in the driver's calls the moment the operation says its form went out.
  MarketplacePages::Sent Sent() {
    return [this] { page_.calls.emplace_back("sent"); };
  }

  // Shows the page as the window's current one, to pages that have not read it yet.
  void Serve(const std::u16string& markup,
             const std::map<std::u16string, std::u16string>& fields = {}) {
    // Copies the markup and fields, because the handler stays installed after the caller's
    // arguments are gone.
    page_.onNavigate = [=](const std::u16string&) { return FakePageDriver::Page{markup, fields}; };
    page_.Navigate(u"about:test");
    // Drops the Navigate record just made, so expected lists begin with the operation under test.
    page_.calls.clear();
    pages_.emplace(page_, SellerSiteAddresses(kBase));
  }

  FakePageDriver page_;
  // Declared after page_, which its initialiser uses. Tests that don't call Serve work on this
  // instance and script page_ themselves.
  std::optional<MarketplacePages> pages_{std::in_place, page_, SellerSiteAddresses(kBase)};
};

TEST_F(MarketplacePagesTest, ExtractsTheExhibitIdAfterTheFirstMarker) {
  // The ID is the eight characters after the marker, or fewer where the markup ends, and a double
  // quote in last place is dropped. So 1234567" gives 1234567, but 12345">< stays whole because
  // its quote is not last. The marker must match in case and width; without one the ID is empty.
  const struct {
    const char16_t* markup;
    const char16_t* id;
  } cases[] = {
      {u"<a href=\"x?exhibit_id=12345678\">", u"12345678"},
      {u"<a href=\"x?exhibit_id=1234567\">", u"1234567"},
      {u"x?exhibit_id=1234567&amp;page=2", u"1234567&"},
      {u"x?exhibit_id=12345\"><b>", u"12345\"><"},
      {u"x?exhibit_id=1234'>", u"1234'>"},
      {u"end exhibit_id=12345", u"12345"},
      {u"<head><link href=\"?exhibit_id=11111111\"></head><body>exhibit_id=22222222", u"11111111"},
      {u"EXHIBIT_ID=12345678", u""},
      {u"exhibit＿id=12345678", u""},
      {u"<p>該当する商品はありません</p>", u""},
  };
  for (const auto& c : cases) {
    Serve(c.markup);
    EXPECT_EQ(pages_->ExtractExhibitId(), c.id) << ToUtf8(c.markup);
  }
}

TEST(SellerSiteAddressesTest, PercentEncodesTheExhibitId) {
  const SellerSiteAddresses addresses(kBase);
  EXPECT_EQ(addresses.ListingPage(), u"https://seller.test/dmpa/-/exhibit_list/");
  EXPECT_EQ(addresses.UpdatePage(u"12345678"),
            u"https://seller.test/dmpa/-/update_exhibit/=/exhibit_id=12345678");
  // Slashes, the question mark and the hash are escaped, so an odd ID can't add path segments, a
  // query or a fragment to the address. Dots stay as they are.
  EXPECT_EQ(addresses.CancelPage(u"1/../../x?y#z"),
            u"https://seller.test/dmpa/-/cancel_exhibit/=/exhibit_id=1%2F..%2F..%2Fx%3Fy%23z");
  EXPECT_EQ(addresses.UpdatePage(u"a b&c"),
            u"https://seller.test/dmpa/-/update_exhibit/=/exhibit_id=a%20b%26c");
  // Other characters are escaped as their UTF-8 bytes, three for each of these two.
  EXPECT_EQ(addresses.UpdatePage(u"出品"),
            u"https://seller.test/dmpa/-/update_exhibit/=/exhibit_id=%E5%87%BA%E5%93%81");
}

TEST_F(MarketplacePagesTest, SearchSetsOnlyTheChosenFieldAndSubmitsItsForm) {
  Serve(u"<form>", {{u"exhibit_id", u""}, {u"sku", u"old"}});
  pages_->SearchListing(SearchKeyKind::Sku, u"SKU-1");
  // The record lists just the fields passed to the driver, so the absence of exhibit_id shows it
  // was left alone. The field that was filled also names the element submitted.
  EXPECT_THAT(page_.calls, ElementsAre("Submit sku with sku=SKU-1", "Wait and read"));
}

// The search result is read as its wait ends, and once: the discontinued check and the
// exhibit ID come from that read. A page that a submission brought is read only when asked.
TEST_F(MarketplacePagesTest, APageIsReadOnceAsItsWaitEndsAndAnAnswerOnlyWhenAsked) {
  // Serves both submissions of this test, told apart by the element's name. Serve replaces only
  // onNavigate, so this handler can be set before it.
  page_.onSubmit = [](const std::u16string&, const auto&, const std::u16string& name) {
    if (name == u"exhibit_id") {
      return FakePageDriver::Page{
          u"<html><body>この商品はマーケットプレイスでの取扱いが中止"
          u"されました <a href=\"?exhibit_id=12345678\"></body></html>",
          {}};
    }
    return FakePageDriver::Page{u"<html><body>取消しました exhibit_id=87654321</body></html>", {}};
  };
  Serve(u"<form>", {{u"exhibit_id", u""}});
  pages_->SearchListing(SearchKeyKind::ExhibitId, u"12345678");
  EXPECT_TRUE(pages_->IsDiscontinued());
  EXPECT_EQ(pages_->ExtractExhibitId(), u"12345678");
  EXPECT_THAT(page_.calls,
              ElementsAre("Submit exhibit_id with exhibit_id=12345678", "Wait and read"));

  // Cancelling navigates to its own page, which must hold imageField or the fake driver throws on
  // the submission.
  page_.onNavigate = [](const std::u16string&) {
    return FakePageDriver::Page{u"<form>", {{u"imageField", u""}}};
  };
  page_.calls.clear();
  EXPECT_TRUE(pages_->CancelListing(u"12345678", Sent()));
  // An ID other than the search's proves that the markup kept from the search is no longer used.
  // This call causes the final "Read" below.
  EXPECT_EQ(pages_->ExtractExhibitId(), u"87654321");
  EXPECT_THAT(page_.calls, ElementsAre(::testing::_, "Wait and read", "Submit imageField", "sent",
                                       "Wait", "Read"));
}

TEST_F(MarketplacePagesTest, SubmitUpdateWithAndWithoutStock) {
  const std::map<std::u16string, std::u16string> form = {{u"price", u"1"}, {u"stock", u"9"}};
  Serve(u"<form>", form);
  pages_->SubmitUpdate(u"99", u"2.5", Sent());
  EXPECT_THAT(page_.calls, ElementsAre("Submit stock with price=99 stock=2.5", "sent", "Wait"));

  Serve(u"<form>", form);
  std::map<std::u16string, std::u16string> submitted;
  // The handler receives the page's values with the filled ones laid over them, so stock still
  // being 9 shows that an update without stock leaves the shown value in place.
  page_.onSubmit = [&](const std::u16string&, const auto& fields, const std::u16string&) {
    submitted = fields;
    return FakePageDriver::Page{};
  };
  pages_->SubmitUpdate(u"99", std::nullopt, Sent());
  EXPECT_THAT(page_.calls, ElementsAre("Submit price with price=99", "sent", "Wait"));
  EXPECT_EQ(submitted.at(u"stock"), u"9");
}

TEST_F(MarketplacePagesTest, CancelIfFoundSubmitsNothingOnANoInformationPage) {
  page_.onNavigate = [](const std::u16string&) {
    return FakePageDriver::Page{u"<p>閲覧可能な情報はありませんでした</p>", {}};
  };
  EXPECT_FALSE(pages_->CancelListingIfFound(u"12345678", Sent()));
  EXPECT_THAT(
      page_.calls,
      ElementsAre("Navigate https://seller.test/dmpa/-/cancel_exhibit/=/exhibit_id=12345678",
                  "Wait and read"));

  page_.calls.clear();
  page_.onNavigate = [](const std::u16string&) {
    return FakePageDriver::Page{u"<form>", {{u"imageField", u""}}};
  };
  // The same instance is asked again, so the earlier page's notice must not carry over to the new
  // one.
  EXPECT_TRUE(pages_->CancelListingIfFound(u"12345678", Sent()));
  EXPECT_THAT(page_.calls,
              ElementsAre(::testing::_, "Wait and read", "Submit imageField", "sent", "Wait"));
}

// A discontinued listing whose cancel page has nothing to cancel was cancelled before (a run
// stopped after its cancellation): nothing is sent, and it is no failure.
TEST_F(MarketplacePagesTest, CancelListingOfAListingCancelledBeforeSendsNothing) {
  page_.onNavigate = [](const std::u16string&) {
    return FakePageDriver::Page{u"<p>閲覧可能な情報はありませんでした</p>", {}};
  };
  EXPECT_FALSE(pages_->CancelListing(u"1", Sent()));
  EXPECT_THAT(page_.calls, ElementsAre(::testing::_, "Wait and read"));
}

TEST_F(MarketplacePagesTest, NoticesAreFoundOnlyAsExactText) {
  // The notice may have text around it, such as the full stop in the next case, but half-width
  // katakana or one extra kana means no match.
  Serve(u"<p>この商品はマーケットプレイスでの取扱いが中止されました</p>");
  EXPECT_TRUE(pages_->IsDiscontinued());
  Serve(u"<p>この商品はマーケットプレイスでの取扱いが中止されました。</p>");
  EXPECT_TRUE(pages_->IsDiscontinued());
  Serve(u"<p>この商品はﾏｰｹｯﾄﾌﾟﾚｲｽでの取扱いが中止されました</p>");
  EXPECT_FALSE(pages_->IsDiscontinued());
  Serve(u"<p>この商品はマーケットプレイスでの取り扱いが中止されました</p>");
  EXPECT_FALSE(pages_->IsDiscontinued());
  EXPECT_TRUE(MarketplacePages::ShowsNoInformation(u"x閲覧可能な情報はありませんでしたx"));
  EXPECT_FALSE(MarketplacePages::ShowsNoInformation(u"閲覧可能な情報は ありませんでした"));
}

// The notices are looked for in the root's content: its start tag, whose attribute values
// may hold any text, and its end tag are not part of it.
TEST(PageMarkupTest, TheInnerMarkupIsTheOuterWithoutTheRootsOwnTags) {
  // A > inside a quoted attribute value must not end the start tag: with "1 > 0" the content still
  // begins at <body>. Markup without a root tag is returned whole, and a start tag alone gives
  // nothing.
  const struct {
    const char16_t* outer;
    const char16_t* inner;
  } cases[] = {
      {u"<html><head></head><body>x</body></html>", u"<head></head><body>x</body>"},
      {u"<html lang=\"ja\" data-a=\"1 > 0\"><body>x</body></html>", u"<body>x</body>"},
      {u"<html data-a=\"この商品は\"></html>", u""},
      {u"<html>", u""},
      {u"text only", u"text only"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PageMarkup(c.outer).Inner(), std::u16string_view(c.inner)) << ToUtf8(c.outer);
    EXPECT_EQ(PageMarkup(c.outer).Outer(), c.outer);
  }
}

}  // namespace
}  // namespace kobalist
