/*
 * Follows the simulator's login over HTTP: a seller page without a session redirects to /login,
 * the form carries the wanted path in its next field, and a successful post sets a cookie and
 * redirects to that path. Other tests cover which next values are followed, which credentials and
 * cookies are refused, the --no-login flag, and what the request log keeps of a login. Each test
 * runs against a simulator of its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/marketplace_sim_process.h"
#include "tests/tools/seller_client.h"

namespace kobalist::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kListings =
    R"({"listings": [{"exhibitId": "10000001", "sku": "SKU-A", "price": "1500", "stock": "3"}]})";

TEST(MarketplaceSimLogin, SellerPageWithoutSessionGoesToLoginAndBack) {
  MarketplaceSimProcess sim(kListings);
  SellerClient client(sim.Port());

  const auto redirect = client.Get("/dmpa/-/update_exhibit/=/exhibit_id=10000001");
  ASSERT_TRUE(redirect);
  EXPECT_EQ(redirect->status, 302);
  // httplib's client hands Location over percent-decoded.
  EXPECT_EQ(redirect->get_header_value("Location"),
            "/login?next=/dmpa/-/update_exhibit/=/exhibit_id=10000001");
  // The same path percent-encoded, with %2F for "/" and %3D for "=", as it travels in a query or
  // form value. The login page must show it decoded.
  const std::string next = "%2Fdmpa%2F-%2Fupdate_exhibit%2F%3D%2Fexhibit_id%3D10000001";

  const std::string loginPage = client.Page("/login?next=" + next);
  EXPECT_THAT(loginPage, HasSubstr(R"(<form name="login" method="POST" action="/login")"));
  EXPECT_THAT(loginPage, HasSubstr(R"(name="login_id")"));
  EXPECT_THAT(loginPage, HasSubstr(R"(type="password" name="password")"));
  EXPECT_THAT(loginPage, HasSubstr(R"(type="submit")"));
  EXPECT_THAT(loginPage,
              HasSubstr(R"(name="next" value="/dmpa/-/update_exhibit/=/exhibit_id=10000001")"));

  const auto login = client.PostForm("/login", "login_id=seller&password=secret&next=" + next);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 302);
  EXPECT_EQ(login->get_header_value("Location"), "/dmpa/-/update_exhibit/=/exhibit_id=10000001");
  const std::string cookie = login->get_header_value("Set-Cookie");
  EXPECT_THAT(cookie, HasSubstr("HttpOnly"));
  EXPECT_THAT(cookie, HasSubstr("Path=/"));

  client.LogIn();
  EXPECT_THAT(client.Page("/dmpa/-/update_exhibit/=/exhibit_id=10000001"),
              HasSubstr(R"(name="price")"));
}

TEST(MarketplaceSimLogin, OnlyLocalNextPathsAreFollowed) {
  struct Case {
    const char* encodedNext;
    const char* location;
  };
  // Only the first target is followed; the others fall back to the listing page. Browsers read
  // "/\" like "//" and drop a tab inside a URL, so those forms would lead to another host. The
  // last value decodes to a line break and a header line, which would split the response if copied
  // into Location.
  const Case cases[] = {
      {"%2Fdmpa%2F-%2Fexhibit_list%2F%3Fexhibit_id%3D1", "/dmpa/-/exhibit_list/?exhibit_id=1"},
      {"", "/dmpa/-/exhibit_list/"},
      {"https%3A%2F%2Fevil.example%2F", "/dmpa/-/exhibit_list/"},
      {"%2F%2Fevil.example%2F", "/dmpa/-/exhibit_list/"},
      {"%2F%5Cevil.example%2F", "/dmpa/-/exhibit_list/"},
      {"%2F%09%2Fevil.example%2F", "/dmpa/-/exhibit_list/"},
      {"%2Fx%0D%0ASet-Cookie%3A+a%3Db", "/dmpa/-/exhibit_list/"},
  };
  MarketplaceSimProcess sim(kListings);
  SellerClient client(sim.Port());
  for (const Case& c : cases) {
    const auto login =
        client.PostForm("/login", std::string("login_id=a&password=b&next=") + c.encodedNext);
    ASSERT_TRUE(login) << c.encodedNext;
    EXPECT_EQ(login->status, 302) << c.encodedNext;
    EXPECT_EQ(login->get_header_value("Location"), c.location) << c.encodedNext;
  }
}

TEST(MarketplaceSimLogin, RefusesEmptyCredentialsAndUnknownSessions) {
  MarketplaceSimProcess sim(kListings);
  SellerClient client(sim.Port());
  // The last body has no password field at all and is answered just like one with an empty
  // password.
  for (const char* body : {"login_id=&password=x", "login_id=x&password=", "login_id=x"}) {
    const auto login = client.PostForm("/login", body);
    ASSERT_TRUE(login) << body;
    EXPECT_EQ(login->status, 200) << body;
    EXPECT_FALSE(login->has_header("Set-Cookie")) << body;
    EXPECT_THAT(login->body, HasSubstr("ログインIDとパスワードを入力してください")) << body;
  }

  // A separate client that never logged in sends a made-up session value, and is redirected as if
  // it had sent none.
  httplib::Client stranger("127.0.0.1", sim.Port());
  const auto page =
      stranger.Get("/dmpa/-/exhibit_list/", {{"Cookie", "sim_session=0123456789abcdef"}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 302);
}

TEST(MarketplaceSimLogin, NoLoginFlagOpensSellerPagesToAnyone) {
  MarketplaceSimProcess sim(kListings, {"--no-login"});
  SellerClient client(sim.Port());
  EXPECT_THAT(client.Page("/dmpa/-/exhibit_list/"), HasSubstr(R"(name="sku")"));
}

TEST(MarketplaceSimLogin, RequestLogLeavesThePasswordOut) {
  MarketplaceSimProcess sim(kListings);
  SellerClient client(sim.Port());
  client.LogIn();
  // auto copies the array, so it outlives the temporary that State() returns.
  const auto requests = sim.State()["requests"];
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["path"], "/login");
  EXPECT_EQ(requests[0]["form"]["login_id"], "seller");
  EXPECT_FALSE(requests[0]["form"].contains("password"));
  // Searching the whole serialized log also covers places other than the form's password field.
  EXPECT_THAT(requests.dump(), Not(HasSubstr("secret")));
}

}  // namespace
}  // namespace kobalist::testing
