#include "run/marketplace_pages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/operation_failure.h"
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

  void Serve(const std::u16string& markup,
             const std::map<std::u16string, std::u16string>& fields = {}) {
    page_.onNavigate = [=](const std::u16string&) { return FakePageDriver::Page{markup, fields}; };
    page_.Navigate(u"about:test");
    page_.calls.clear();
  }

  FakePageDriver page_;
  MarketplacePages pages_{page_, SellerSiteAddresses(kBase)};
};

TEST_F(MarketplacePagesTest, ExtractsTheExhibitIdAfterTheFirstMarker) {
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
    EXPECT_EQ(pages_.ExtractExhibitId(), c.id);
  }
}

TEST(SellerSiteAddressesTest, PercentEncodesTheExhibitId) {
  const SellerSiteAddresses addresses(kBase);
  EXPECT_EQ(addresses.ListingPage(), u"https://seller.test/dmpa/-/exhibit_list/");
  EXPECT_EQ(addresses.UpdatePage(u"12345678"),
            u"https://seller.test/dmpa/-/update_exhibit/=/exhibit_id=12345678");
  EXPECT_EQ(addresses.CancelPage(u"1/../../x?y#z"),
            u"https://seller.test/dmpa/-/cancel_exhibit/=/exhibit_id=1%2F..%2F..%2Fx%3Fy%23z");
  EXPECT_EQ(addresses.UpdatePage(u"a b&c"),
            u"https://seller.test/dmpa/-/update_exhibit/=/exhibit_id=a%20b%26c");
  EXPECT_EQ(addresses.UpdatePage(u"出品"),
            u"https://seller.test/dmpa/-/update_exhibit/=/exhibit_id=%E5%87%BA%E5%93%81");
}

TEST_F(MarketplacePagesTest, SearchSetsOnlyTheChosenFieldAndSubmitsItsForm) {
  Serve(u"<form>", {{u"exhibit_id", u""}, {u"sku", u"old"}});
  pages_.SearchListing(SearchKeyKind::Sku, u"SKU-1");
  EXPECT_THAT(page_.calls, ElementsAre("Set sku=SKU-1", "Submit sku", "Wait"));
}

TEST_F(MarketplacePagesTest, SubmitUpdateWithAndWithoutStock) {
  const std::map<std::u16string, std::u16string> form = {{u"price", u"1"}, {u"stock", u"9"}};
  Serve(u"<form>", form);
  pages_.SubmitUpdate(u"99", u"2.5", Sent());
  EXPECT_THAT(page_.calls,
              ElementsAre("Set price=99", "Set stock=2.5", "Submit stock", "sent", "Wait"));

  Serve(u"<form>", form);
  std::map<std::u16string, std::u16string> submitted;
  page_.onSubmit = [&](const std::u16string&, const auto& fields, const std::u16string&) {
    submitted = fields;
    return FakePageDriver::Page{};
  };
  pages_.SubmitUpdate(u"99", std::nullopt, Sent());
  EXPECT_THAT(page_.calls, ElementsAre("Set price=99", "Submit price", "sent", "Wait"));
  EXPECT_EQ(submitted.at(u"stock"), u"9");
}

TEST_F(MarketplacePagesTest, CancelIfFoundSubmitsNothingOnANoInformationPage) {
  page_.onNavigate = [](const std::u16string&) {
    return FakePageDriver::Page{u"<p>閲覧可能な情報はありませんでした</p>", {}};
  };
  EXPECT_FALSE(pages_.CancelListingIfFound(u"12345678", Sent()));
  EXPECT_THAT(
      page_.calls,
      ElementsAre("Navigate https://seller.test/dmpa/-/cancel_exhibit/=/exhibit_id=12345678",
                  "Wait", "Inner"));

  page_.calls.clear();
  page_.onNavigate = [](const std::u16string&) {
    return FakePageDriver::Page{u"<form>", {{u"imageField", u""}}};
  };
  EXPECT_TRUE(pages_.CancelListingIfFound(u"12345678", Sent()));
  EXPECT_THAT(page_.calls,
              ElementsAre(::testing::_, "Wait", "Inner", "Submit imageField", "sent", "Wait"));
}

// A discontinued listing whose cancel page has nothing to cancel was cancelled before (a run
// stopped after its cancellation): nothing is sent, and it is no failure.
TEST_F(MarketplacePagesTest, CancelListingOfAListingCancelledBeforeSendsNothing) {
  page_.onNavigate = [](const std::u16string&) {
    return FakePageDriver::Page{u"<p>閲覧可能な情報はありませんでした</p>", {}};
  };
  EXPECT_FALSE(pages_.CancelListing(u"1", Sent()));
  EXPECT_THAT(page_.calls, ElementsAre(::testing::_, "Wait", "Inner"));
}

TEST_F(MarketplacePagesTest, NoticesAreFoundOnlyAsExactText) {
  Serve(u"<p>この商品はマーケットプレイスでの取扱いが中止されました</p>");
  EXPECT_TRUE(pages_.IsDiscontinued());
  Serve(u"<p>この商品はマーケットプレイスでの取扱いが中止されました。</p>");
  EXPECT_TRUE(pages_.IsDiscontinued());
  Serve(u"<p>この商品はﾏｰｹｯﾄﾌﾟﾚｲｽでの取扱いが中止されました</p>");
  EXPECT_FALSE(pages_.IsDiscontinued());
  Serve(u"<p>この商品はマーケットプレイスでの取り扱いが中止されました</p>");
  EXPECT_FALSE(pages_.IsDiscontinued());
  EXPECT_TRUE(MarketplacePages::ShowsNoInformation(u"x閲覧可能な情報はありませんでしたx"));
  EXPECT_FALSE(MarketplacePages::ShowsNoInformation(u"閲覧可能な情報は ありませんでした"));
}

}  // namespace
}  // namespace kobalist
