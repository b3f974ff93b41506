/*
 * Checks the HTML the simulator serves for the listing search, the cancel page and the update
 * page, and the listing changes that posting their forms makes. Most tests share a fixture that
 * starts a simulator and logs in; they read or submit pages through the client and confirm the
 * effect through the simulator's state. The tests at the end start their own simulators, because
 * they need other listings or flags. Many checks look for the first occurrence of a marker text
 * such as "exhibit_id=", so where a text appears on a page matters as well as whether it does.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tests/support/marketplace_sim_process.h"
#include "tests/tools/seller_client.h"

namespace kobalist::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr const char* kListPath = "/dmpa/-/exhibit_list/";
// The ID is the tail of the path, not a query parameter, so tests append it directly to these
// prefixes, percent-encoded where it holds a space or "&".
constexpr const char* kCancelPrefix = "/dmpa/-/cancel_exhibit/=/exhibit_id=";
constexpr const char* kUpdatePrefix = "/dmpa/-/update_exhibit/=/exhibit_id=";
constexpr const char* kDiscontinued = "この商品はマーケットプレイスでの取扱いが中止されました";
constexpr const char* kNoInformation = "閲覧可能な情報はありませんでした";

// The entries differ on purpose: 1480 needs one thousands separator and 1234567 two, while 0 is a
// real lowest price and null means there is none. The fourth ID needs encoding in URLs and
// escaping in HTML. The last entry has markup as its SKU, price and stock, which is possible
// because all three are plain texts.
constexpr const char* kListings = R"({"listings": [
  {"exhibitId": "10000001", "sku": "SKU-A", "price": "1500", "stock": "3", "lowestPrice": 1480},
  {"exhibitId": "1000002", "sku": "SKU-B", "price": "900", "stock": "0", "lowestPrice": null,
   "discontinued": true},
  {"exhibitId": "10000003", "sku": "SKU-C", "price": "2000", "stock": "1",
   "lowestPrice": 1234567},
  {"exhibitId": "ID 7&x", "sku": "商品-日本", "price": "500", "stock": "2", "lowestPrice": 0},
  {"exhibitId": "10000005", "sku": "<b>\"q\"&'</b>", "price": "<script>", "stock": "\"><i>",
   "lowestPrice": 5}
]})";

// GoogleTest builds a new fixture object for each test, so every test starts with a fresh
// simulator and the original listings, whatever another test updated or cancelled.
class MarketplaceSimPages : public ::testing::Test {
 protected:
  // A fatal failure inside LogIn returns only from LogIn. This wrapper makes it end SetUp as well,
  // and GoogleTest then skips the test body instead of running it without a session.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(client_.LogIn()); }

  // Fetches the state anew on each call, so the result reflects the latest request. It takes the
  // ID in decoded form, such as "ID 7&x". For an unknown ID it records a failure and returns a
  // null value.
  nlohmann::json ListingState(const std::string& exhibitId) const {
    const nlohmann::json state = sim_.State();
    for (const auto& listing : state["listings"]) {
      if (listing["exhibitId"] == exhibitId) return listing;
    }
    ADD_FAILURE() << "no listing " << exhibitId;
    return {};
  }

  // Must stay declared before client_, whose initializer reads the port. Members are destroyed in
  // reverse order, so the client also goes away before the simulator does.
  MarketplaceSimProcess sim_{kListings};
  SellerClient client_{sim_.Port()};
};

TEST_F(MarketplaceSimPages, EveryPageIsAUtf8HtmlDocument) {
  // Includes an ID that does not exist, since the page without information must be a complete
  // document with the same content type too.
  for (const std::string& path : {std::string(kListPath), std::string(kCancelPrefix) + "10000001",
                                  std::string(kUpdatePrefix) + "10000001",
                                  std::string(kUpdatePrefix) + "99999999", std::string("/login")}) {
    const auto page = client_.Get(path);
    ASSERT_TRUE(page) << path;
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=UTF-8") << path;
    EXPECT_THAT(page->body, StartsWith("<!DOCTYPE html>")) << path;
    EXPECT_THAT(page->body, HasSubstr(R"(<meta charset="UTF-8">)")) << path;
  }
}

TEST_F(MarketplaceSimPages, ListingPageHasTheSearchFormAndNoMarker) {
  const std::string page = client_.Page(kListPath);
  EXPECT_THAT(page, HasSubstr(R"(<form name="search" method="POST" action="/dmpa/-/exhibit_list/")"
                              R"( enctype="application/x-www-form-urlencoded")"));
  EXPECT_THAT(page, HasSubstr(R"(<input type="text" name="exhibit_id")"));
  EXPECT_THAT(page, HasSubstr(R"(<input type="text" name="sku")"));
  EXPECT_THAT(page, HasSubstr(R"(type="submit")"));
  // "exhibit_id=" is the sign of a search hit. The input field does not trigger it, because in
  // name="exhibit_id" a quote follows the name, not an equals sign.
  EXPECT_THAT(page, Not(HasSubstr("exhibit_id=")));
}

TEST_F(MarketplaceSimPages, SearchFindsByIdThenBySkuAndMarksTheResult) {
  struct Case {
    const char* form;
    // The ID as it appears in the page, that is HTML-escaped, or nullopt when the search should
    // find nothing.
    std::optional<std::string> found;
  };
  // When both fields are filled the ID wins: 10000001 is found although the SKU belongs to
  // 10000003. Matching is exact, so 1000000, the beginning of a real ID, finds nothing, and
  // neither does sku-a in lower case. The percent-encoded SKU is 商品-日本.
  const Case cases[] = {
      {"exhibit_id=10000001", "10000001"},
      {"exhibit_id=1000002&sku=", "1000002"},
      {"exhibit_id=&sku=SKU-C", "10000003"},
      {"sku=%E5%95%86%E5%93%81-%E6%97%A5%E6%9C%AC", "ID 7&amp;x"},
      {"exhibit_id=10000001&sku=SKU-C", "10000001"},
      {"exhibit_id=1000000", std::nullopt},
      {"sku=sku-a", std::nullopt},
      {"exhibit_id=&sku=", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string page = client_.Submit(kListPath, c.form);
    EXPECT_THAT(page, HasSubstr(R"(name="sku")")) << c.form;
    const std::size_t marker = page.find("exhibit_id=");
    if (c.found) {
      ASSERT_NE(marker, std::string::npos) << c.form;
      // The marker is 11 characters long, so the ID starts right after it. One more character is
      // compared, the closing quote, so that a longer ID with the same beginning cannot pass: for
      // 1000002 the eight characters 1000002" are expected.
      EXPECT_EQ(page.substr(marker + 11, c.found->size() + 1), *c.found + "\"") << c.form;
      // The first marker must come after the start of the result table. If the table were missing,
      // find would return npos and this check would fail too.
      EXPECT_GT(marker, page.find(R"(<table class="result")")) << c.form;
      EXPECT_THAT(page,
                  HasSubstr(R"(<a href="/dmpa/-/update_exhibit/=/exhibit_id=)" + *c.found + "\">"))
          << c.form;
      EXPECT_THAT(page, Not(HasSubstr("該当する商品はありません"))) << c.form;
    } else {
      EXPECT_EQ(marker, std::string::npos) << c.form;
      EXPECT_THAT(page, HasSubstr("該当する商品はありません")) << c.form;
    }
  }
}

TEST_F(MarketplaceSimPages, SearchResultShowsTheListingAndTheDiscontinuedNotice) {
  const std::string active = client_.Submit(kListPath, "exhibit_id=10000001");
  EXPECT_THAT(active, HasSubstr("<td>SKU-A</td><td>1500</td><td>3</td>"));
  EXPECT_THAT(active, Not(HasSubstr(kDiscontinued)));

  const std::string discontinued = client_.Submit(kListPath, "sku=SKU-B");
  EXPECT_THAT(discontinued, HasSubstr(kDiscontinued));
  // The two position checks place the notice between the body tags, not in the head.
  EXPECT_LT(discontinued.find(kDiscontinued), discontinued.find("</body>"));
  EXPECT_GT(discontinued.find(kDiscontinued), discontinued.find("<body>"));
}

TEST_F(MarketplaceSimPages, CancelConfirmsThroughAnImageButtonForm) {
  const std::string confirm = client_.Page(std::string(kCancelPrefix) + "10000001");
  EXPECT_THAT(confirm, HasSubstr(R"(<form name="cancel" method="POST" )"
                                 R"(action="/dmpa/-/cancel_exhibit/=/exhibit_id=10000001")"));
  EXPECT_THAT(confirm,
              HasSubstr(R"(<input type="image" name="imageField" src="/static/cancel.png")"));
  EXPECT_THAT(confirm, Not(HasSubstr(kNoInformation)));

  const auto image = client_.Get("/static/cancel.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->status, 200);
  EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
  // These eight bytes are the signature that every PNG file starts with.
  EXPECT_THAT(image->body, StartsWith("\x89PNG\r\n\x1a\n"));

  // form.submit() on that form sends an empty body: no image coordinates.
  const std::string cancelled = client_.Submit(std::string(kCancelPrefix) + "10000001", "");
  EXPECT_THAT(cancelled, HasSubstr("出品を取り消しました"));
  EXPECT_THAT(cancelled, HasSubstr(R"(<a href="/dmpa/-/exhibit_list/?exhibit_id=10000001">)"));
  EXPECT_EQ(ListingState("10000001")["state"], "cancelled");
  EXPECT_EQ(ListingState("10000001")["cancels"], 1);

  // A cancelled listing still turns up in the search, but its pages show nothing.
  EXPECT_THAT(client_.Submit(kListPath, "exhibit_id=10000001"), HasSubstr("exhibit_id=10000001\""));
  // The loop variable is a std::string made from each const char*, which is what lets the ID be
  // appended with +.
  for (const std::string prefix : {kCancelPrefix, kUpdatePrefix}) {
    const std::string page = client_.Page(prefix + "10000001");
    EXPECT_THAT(page, HasSubstr(kNoInformation)) << prefix;
    EXPECT_THAT(page, Not(HasSubstr("<form"))) << prefix;
  }
  EXPECT_THAT(client_.Submit(std::string(kCancelPrefix) + "10000001", ""),
              HasSubstr(kNoInformation));
  EXPECT_THAT(client_.Submit(std::string(kUpdatePrefix) + "10000001", "price=1"),
              HasSubstr(kNoInformation));
  // Neither the second cancel nor the update posted after it took effect: the counter is still 1
  // and the price is not the submitted 1.
  EXPECT_EQ(ListingState("10000001")["cancels"], 1);
  EXPECT_EQ(ListingState("10000001")["price"], "1500");
}

TEST_F(MarketplaceSimPages, UnknownIdsShowNoInformation) {
  // Besides unknown numbers this covers the bare prefix, which gives an empty ID, and an ID that
  // decodes to 1000000 followed by a quote. Reading and posting must both end on the same page
  // without information.
  for (const std::string& path :
       {std::string(kCancelPrefix) + "99999999", std::string(kUpdatePrefix) + "99999999",
        std::string(kUpdatePrefix), std::string(kCancelPrefix) + "1000000%22"}) {
    const std::string page = client_.Page(path);
    EXPECT_THAT(page, HasSubstr(kNoInformation)) << path;
    EXPECT_THAT(page, Not(HasSubstr("<form"))) << path;
    EXPECT_THAT(client_.Submit(path, "price=1&stock=1"), HasSubstr(kNoInformation)) << path;
  }
}

TEST_F(MarketplaceSimPages, UpdatePageShowsTheValuesAndTheGroupedLowestPrice) {
  struct Case {
    // Written percent-encoded, because the same text serves as the end of the requested path and
    // as the end of the form's action.
    const char* exhibitId;
    const char* price;
    const char* stock;
    const char* lowestPrice;
  };
  // The number is grouped in threes from the right, so 1234567 becomes 1,234,567. A lowest price
  // of 0 is shown as a price, and only null gives なし.
  const Case cases[] = {
      {"10000001", "1500", "3", "最低価格：<b>1,480</b>円"},
      {"10000003", "2000", "1", "最低価格：<b>1,234,567</b>円"},
      {"ID%207%26x", "500", "2", "最低価格：<b>0</b>円"},
      {"1000002", "900", "0", "最低価格：なし"},
  };
  for (const Case& c : cases) {
    const std::string page = client_.Page(std::string(kUpdatePrefix) + c.exhibitId);
    EXPECT_THAT(
        page,
        HasSubstr(
            R"(<form name="update" method="POST" action="/dmpa/-/update_exhibit/=/exhibit_id=)" +
            std::string(c.exhibitId) + "\""))
        << c.exhibitId;
    EXPECT_THAT(page, HasSubstr(std::string(R"(name="price" value=")") + c.price + "\""))
        << c.exhibitId;
    EXPECT_THAT(page, HasSubstr(std::string(R"(name="stock" value=")") + c.stock + "\""))
        << c.exhibitId;
    EXPECT_THAT(page, HasSubstr(R"(type="submit")")) << c.exhibitId;
    EXPECT_THAT(page, HasSubstr(c.lowestPrice)) << c.exhibitId;
    // The first marker is the lowest price's, and without one no "円" follows at all.
    EXPECT_EQ(page.find("最低価格"), page.find(c.lowestPrice)) << c.exhibitId;
    if (std::string(c.lowestPrice).ends_with("なし")) {
      EXPECT_THAT(page, Not(HasSubstr("円"))) << c.exhibitId;
    }
  }
}

TEST_F(MarketplaceSimPages, UpdateStoresTheSubmittedTextsExactly) {
  struct Case {
    const char* form;
    const char* price;
    const char* stock;
  };
  // The rows run in order against one listing, and a field left out of a form keeps its value: the
  // second row sends only a price, so stock stays 5 from the first. An empty field is different
  // and is stored as empty text. "+" decodes to a space, and full-width digits are kept as they
  // were sent.
  const Case cases[] = {
      {"price=1200&stock=5", "1200", "5"},
      {"price=1100", "1100", "5"},
      {"stock=7", "1100", "7"},
      {"price=%EF%BC%91%EF%BC%92%E5%86%86+x&stock=a%2Bb%26c%3D%25", "１２円 x", "a+b&c=%"},
      {"price=&stock=+", "", " "},
      {"price=%E3%81%82%0D%0A%22%3C%2Fscript%3E", "あ\r\n\"</script>", " "},
  };
  const std::string path = std::string(kUpdatePrefix) + "10000001";
  for (const Case& c : cases) {
    EXPECT_THAT(client_.Submit(path, c.form), HasSubstr("更新しました")) << c.form;
    const auto listing = ListingState("10000001");
    EXPECT_EQ(listing["price"], c.price) << c.form;
    EXPECT_EQ(listing["stock"], c.stock) << c.form;
  }
  // Each accepted form counts as one update, including those that send a single field, so six rows
  // give 6.
  EXPECT_EQ(ListingState("10000001")["updates"], std::size(cases));

  // The state reads in the loop are not logged, so the last entry is still the final POST. Its
  // form holds only the price that was sent, not the stock the listing kept. auto copies the
  // entry, because back() refers into a temporary.
  const auto last = sim_.State()["requests"].back();
  EXPECT_EQ(last["method"], "POST");
  EXPECT_EQ(last["path"], path);
  EXPECT_EQ(last["form"], (nlohmann::json{{"price", "あ\r\n\"</script>"}}));
  // The stored texts come back escaped in the form and the search result.
  EXPECT_THAT(client_.Page(path), HasSubstr(R"(value="あ)"
                                            "\r\n"
                                            R"(&quot;&lt;/script&gt;")"));
}

TEST_F(MarketplaceSimPages, PercentEncodedIdsAreDecoded) {
  // Every digit of 10000001 is percent-encoded here, and the page must still be that listing's.
  EXPECT_THAT(client_.Page(std::string(kUpdatePrefix) + "%31%30%30%30%30%30%30%31"),
              HasSubstr(R"(name="price" value="1500")"));
  EXPECT_THAT(client_.Submit(std::string(kUpdatePrefix) + "ID%207%26x", "stock=9"),
              HasSubstr("更新しました"));
  EXPECT_EQ(ListingState("ID 7&x")["stock"], "9");
  // The log keeps the decoded path, so it is compared with the plain ID and not with the text that
  // was sent.
  EXPECT_EQ(sim_.State()["requests"].back()["path"], std::string(kUpdatePrefix) + "ID 7&x");

  const std::string confirm = client_.Page(std::string(kCancelPrefix) + "ID%207%26x");
  EXPECT_THAT(confirm, HasSubstr(R"(action="/dmpa/-/cancel_exhibit/=/exhibit_id=ID%207%26x")"));
  // The link on this page carries the ID HTML-escaped but not percent-encoded, with a plain space
  // and &amp;, whereas the form's action above uses %20 and %26.
  EXPECT_THAT(client_.Submit(std::string(kCancelPrefix) + "ID%207%26x", ""),
              HasSubstr(R"(exhibit_id=ID 7&amp;x")"));
  EXPECT_EQ(ListingState("ID 7&x")["state"], "cancelled");
}

TEST_F(MarketplaceSimPages, ListingTextsAreEscaped) {
  const std::string result = client_.Submit(kListPath, "exhibit_id=10000005");
  // The cells are SKU, price and stock in that order. Between them they hold all five characters
  // that need escaping: <, >, &, the double quote and the single quote.
  EXPECT_THAT(result, HasSubstr("<td>&lt;b&gt;&quot;q&quot;&amp;&#39;&lt;/b&gt;</td>"
                                "<td>&lt;script&gt;</td><td>&quot;&gt;&lt;i&gt;</td>"));
  const std::string update = client_.Page(std::string(kUpdatePrefix) + "10000005");
  EXPECT_THAT(update, HasSubstr(R"(name="price" value="&lt;script&gt;")"));
  EXPECT_THAT(update, HasSubstr(R"(name="stock" value="&quot;&gt;&lt;i&gt;")"));
  // The cancel page is included here as well, so none of the three pages may contain the raw
  // markup from any of the texts.
  for (const std::string& page :
       {result, update, client_.Page(std::string(kCancelPrefix) + "10000005")}) {
    EXPECT_THAT(page, Not(HasSubstr("<script>")));
    EXPECT_THAT(page, Not(HasSubstr("<b>\"q\"")));
    EXPECT_THAT(page, Not(HasSubstr("<i>")));
  }
}

TEST(MarketplaceSimOmitField, LeavesTheNamedElementOutOfItsPage) {
  struct Case {
    const char* omitField;
    const char* path;
    const char* missing;
    const char* kept;
  };
  // Each row names the element to leave out, the page it belongs to, the text that must be gone
  // and a neighbouring text that must remain. The kept text shows that the right page came back
  // without just that element.
  const Case cases[] = {
      {"price", "/dmpa/-/update_exhibit/=/exhibit_id=10000001", R"(name="price")",
       R"(name="stock")"},
      {"stock", "/dmpa/-/update_exhibit/=/exhibit_id=10000001", R"(name="stock")",
       R"(name="price")"},
      {"imageField", "/dmpa/-/cancel_exhibit/=/exhibit_id=10000001", R"(name="imageField")",
       R"(<form name="cancel")"},
      {"exhibit_id", "/dmpa/-/exhibit_list/", R"(name="exhibit_id")", R"(name="sku")"},
      {"sku", "/dmpa/-/exhibit_list/", R"(name="sku")", R"(name="exhibit_id")"},
  };
  for (const Case& c : cases) {
    // The json library turns a braced list of pairs that each start with a string into an object,
    // and other lists into arrays, so this is an object holding an array of two listings. Only the
    // first has omitField, yet the listing page, requested without a search, must already lack the
    // named field.
    const nlohmann::json listings = {
        {"listings",
         {{{"exhibitId", "10000001"},
           {"sku", "A"},
           {"price", "1"},
           {"stock", "2"},
           {"lowestPrice", 1},
           {"omitField", c.omitField}},
          {{"exhibitId", "10000002"}, {"sku", "B"}, {"price", "1"}, {"stock", "2"}}}}};
    MarketplaceSimProcess sim(listings.dump(), {"--no-login"});
    SellerClient client(sim.Port());
    const std::string page = client.Page(c.path);
    EXPECT_THAT(page, Not(HasSubstr(c.missing))) << c.omitField;
    EXPECT_THAT(page, HasSubstr(c.kept)) << c.omitField;
  }
}

TEST(MarketplaceSimLargeCatalogue, FindsAnyOfAThousandListings) {
  nlohmann::json listings = nlohmann::json::array();
  // The ID and the SKU share one number, so a hit can be predicted: SKU-500 belongs to 20000000 +
  // 500 = 20000500. The IDs run up to 20000999, which is the one searched first.
  for (int i = 0; i < 1000; ++i) {
    listings.push_back({{"exhibitId", std::to_string(20000000 + i)},
                        {"sku", "SKU-" + std::to_string(i)},
                        {"price", "100"},
                        {"stock", "1"},
                        {"lowestPrice", 90}});
  }
  MarketplaceSimProcess sim(nlohmann::json{{"listings", listings}}.dump(), {"--no-login"});
  SellerClient client(sim.Port());
  EXPECT_THAT(client.Submit("/dmpa/-/exhibit_list/", "exhibit_id=20000999"),
              HasSubstr("exhibit_id=20000999\""));
  EXPECT_THAT(client.Submit("/dmpa/-/exhibit_list/", "sku=SKU-500"),
              HasSubstr("exhibit_id=20000500\""));
  EXPECT_EQ(sim.State()["listings"].size(), 1000u);
}

TEST(MarketplaceSimRealisticPages, PagesWeighWhatARealSitesDoAndKeepWhatTheRunReads) {
  MarketplaceSimProcess sim(kListings, {"--realistic-pages"});
  SellerClient client(sim.Port());
  ASSERT_NO_FATAL_FAILURE(client.LogIn());

  const std::string listing = client.Page(kListPath);
  EXPECT_GT(listing.size(), 100'000u);
  EXPECT_THAT(listing, HasSubstr(R"(<input type="text" name="exhibit_id")"));
  // The added bulk must not contain the texts that other checks search for, or the first match
  // would no longer be the real one.
  EXPECT_THAT(listing, Not(HasSubstr("exhibit_id=")));
  EXPECT_THAT(listing, Not(HasSubstr("円")));
  const std::string update = client.Page(std::string(kUpdatePrefix) + "10000001");
  // The first mention of the lowest price must be the start of the real price line, not an earlier
  // mention in the surrounding page.
  EXPECT_EQ(update.find("最低価格"), update.find("最低価格：<b>1,480</b>円"));
  // Equal first and last positions mean that "円" does not occur a second time on the page.
  EXPECT_EQ(update.find("円"), update.rfind("円"));
  client.Submit(std::string(kUpdatePrefix) + "10000001", "price=1400&stock=2");
  EXPECT_EQ(sim.State()["listings"][0]["price"], "1400");

  std::size_t resourceBytes = 0;
  for (const std::string path :
       {"/static/site.css", "/static/site.js", "/static/item-0.bmp", "/static/item-5.bmp"}) {
    const auto resource = client.Get(path);
    ASSERT_TRUE(resource) << path;
    EXPECT_EQ(resource->status, 200) << path;
    EXPECT_THAT(resource->get_header_value("Cache-Control"), HasSubstr("max-age")) << path;
    // The listing page is not required to name these two item images, so for them only the common
    // beginning is looked for: "/static/item-5.bmp" is checked as "/static/item-". The stylesheet
    // and the script are looked for by full path. The quote in front ties the match to the start
    // of a quoted value.
    const std::string shared = path.starts_with("/static/item-") ? "/static/item-" : path;
    EXPECT_THAT(listing, HasSubstr("\"" + shared)) << path;
    resourceBytes += resource->body.size();
  }
  // Adds up the bodies of just the four files fetched above.
  EXPECT_GT(resourceBytes, 200'000u);
}

}  // namespace
}  // namespace kobalist::testing
