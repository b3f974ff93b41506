/*
 * Checks the simulator's state, listings and delay endpoints, its answers to parallel clients, and
 * its refusal to start on malformed listings. Each test starts its own simulator, so listings,
 * request log and delay do not carry over from one test to the next. Seller traffic goes through
 * SellerClient or a plain httplib client, while State, SetListings and SetDelay inspect and steer
 * the same process from outside. The tests then compare what the clients did with what the
 * simulator reports.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/marketplace_sim_process.h"
#include "tests/tools/seller_client.h"

namespace kobalist::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Clock = std::chrono::steady_clock;

// The two entries cover a numeric and a null lowestPrice and both values of discontinued. An empty
// omitField is accepted and does not come back in the reported state.
constexpr const char* kListings = R"({"listings": [
  {"exhibitId": "10000001", "sku": "SKU-A", "price": "1500", "stock": "3", "lowestPrice": 1480,
   "discontinued": false, "omitField": ""},
  {"exhibitId": "1000002", "sku": "SKU-B", "price": "900", "stock": "0", "lowestPrice": null,
   "discontinued": true}
]})";

// Flattens the log to "METHOD path" strings in log order, so one matcher can check a whole
// sequence. The state must contain "requests": operator[] on a const json cannot insert a missing
// key.
std::vector<std::string> Paths(const nlohmann::json& state) {
  std::vector<std::string> paths;
  for (const auto& request : state["requests"]) {
    paths.push_back(request["method"].get<std::string>() + " " +
                    request["path"].get<std::string>());
  }
  return paths;
}

TEST(MarketplaceSimState, ReportsListingsAndRecordsSellerRequestsOnly) {
  MarketplaceSimProcess sim(kListings);
  SellerClient client(sim.Port());
  EXPECT_THAT(sim.BaseUrl(), StartsWith("http://dmm.localhost:"));
  EXPECT_EQ(sim.BaseUrl(), "http://dmm.localhost:" + std::to_string(sim.Port()));

  const auto initial = sim.State();
  EXPECT_EQ(initial["listings"], nlohmann::json::parse(R"([
    {"exhibitId": "10000001", "sku": "SKU-A", "price": "1500", "stock": "3", "state": "active",
     "discontinued": false, "lowestPrice": 1480, "updates": 0, "cancels": 0},
    {"exhibitId": "1000002", "sku": "SKU-B", "price": "900", "stock": "0", "state": "active",
     "discontinued": true, "lowestPrice": null, "updates": 0, "cancels": 0}])"));
  EXPECT_TRUE(initial["requests"].empty());

  // Of the requests that follow, the image, /favicon.ico and /__sim/state stay out of the log. An
  // unknown path is logged like a seller page, although it is answered with 404.
  client.LogIn();
  client.Page("/dmpa/-/exhibit_list/");
  client.Submit("/dmpa/-/exhibit_list/", "sku=SKU-B");
  client.Get("/static/cancel.png");
  client.Get("/favicon.ico");
  client.Get("/__sim/state");
  client.Get("/elsewhere");
  EXPECT_EQ(client.Get("/elsewhere")->status, 404);
  const auto state = sim.State();
  EXPECT_THAT(Paths(state),
              ElementsAre("POST /login", "GET /dmpa/-/exhibit_list/", "POST /dmpa/-/exhibit_list/",
                          "GET /elsewhere", "GET /elsewhere"));
  // A request without form fields is logged with an empty object, not with null.
  EXPECT_EQ(state["requests"][1]["form"], nlohmann::json::object());
  EXPECT_EQ(state["requests"][2]["form"], (nlohmann::json{{"sku", "SKU-B"}}));
}

TEST(MarketplaceSimState, ReplacingListingsClearsTheLogAndRefusesBadDocuments) {
  MarketplaceSimProcess sim(kListings, {"--no-login"});
  SellerClient client(sim.Port());
  // Puts an entry in the log first, so that the empty log after SetListings shows it was cleared.
  client.Submit("/dmpa/-/update_exhibit/=/exhibit_id=10000001", "price=1");

  sim.SetListings(nlohmann::json::parse(
      R"({"listings": [{"exhibitId": "30000001", "sku": "N", "price": "5", "stock": "6"}]})"));
  const auto state = sim.State();
  ASSERT_EQ(state["listings"].size(), 1u);
  EXPECT_EQ(state["listings"][0]["exhibitId"], "30000001");
  EXPECT_EQ(state["listings"][0]["lowestPrice"], nullptr);
  EXPECT_TRUE(state["requests"].empty());
  EXPECT_THAT(client.Submit("/dmpa/-/exhibit_list/", "sku=N"), HasSubstr("exhibit_id=30000001\""));
  EXPECT_THAT(client.Page("/dmpa/-/update_exhibit/=/exhibit_id=10000001"),
              HasSubstr("閲覧可能な情報はありませんでした"));

  // The entry has no exhibitId, so the replacement is refused; the listings set before it must
  // still be there afterwards.
  EXPECT_THROW(sim.SetListings(nlohmann::json{{"listings", {{{"sku", "no id"}}}}}),
               std::runtime_error);
  EXPECT_EQ(sim.State()["listings"][0]["exhibitId"], "30000001");
}

TEST(MarketplaceSimDelay, DelaysPagesButNeverTheTestEndpointsOrImages) {
  MarketplaceSimProcess sim(kListings, {"--no-login", "--delay-ms", "0", "--seed", "7"});
  SellerClient client(sim.Port());
  const auto timeOf = [](auto&& request) {
    const auto start = Clock::now();
    request();
    return Clock::now() - start;
  };
  const auto eightPages = [&] {
    for (int i = 0; i < 8; ++i) client.Page("/dmpa/-/exhibit_list/");
  };
  EXPECT_LT(timeOf(eightPages), std::chrono::milliseconds(400));

  sim.SetDelay(400);
  // Eight draws from 0..400 ms; the fixed seed makes their sum repeatable (well above 400).
  EXPECT_GT(timeOf(eightPages), std::chrono::milliseconds(400));
  // The 400 ms delay is still set here. Sixteen delayed answers would average about 3200 ms
  // together, so staying below 400 ms shows that these paths do not wait.
  EXPECT_LT(timeOf([&] {
              for (int i = 0; i < 8; ++i) {
                sim.State();
                client.Get("/static/cancel.png");
              }
            }),
            std::chrono::milliseconds(400));

  sim.SetDelay(0);
  EXPECT_LT(timeOf(eightPages), std::chrono::milliseconds(400));

  httplib::Client raw("127.0.0.1", sim.Port());
  // SetDelay takes an int and cannot send these bodies, hence the plain client: a negative number,
  // a number as text, a missing key and text that is not JSON.
  for (const char* body : {R"({"maxMs": -1})", R"({"maxMs": "5"})", R"({})", "nonsense"}) {
    const auto response = raw.Put("/__sim/delay", body, "application/json");
    ASSERT_TRUE(response) << body;
    EXPECT_EQ(response->status, 400) << body;
  }
}

TEST(MarketplaceSimConcurrency, AnswersParallelKeepAliveClients) {
  // Served in parallel, a client's four requests wait at most 4 * 200 = 800 ms, which leaves ample
  // room below the four seconds allowed at the end.
  MarketplaceSimProcess sim(kListings, {"--delay-ms", "200", "--seed", "3"});
  constexpr int kClients = 24;
  constexpr int kRequestsEach = 4;
  std::atomic<int> answered = 0;
  std::vector<std::thread> clients;
  const auto start = Clock::now();
  clients.reserve(kClients);
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&] {
      httplib::Client client("127.0.0.1", sim.Port());
      client.set_keep_alive(true);
      for (int n = 0; n < kRequestsEach; ++n) {
        // /login answers without a session, so these clients need not log in first.
        const auto page = client.Get("/login");
        if (page && page->status == 200) ++answered;
      }
    });
  }
  // Every thread must be joined before the count is read, and before the vector goes away:
  // destroying a joinable std::thread ends the program.
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(answered, kClients * kRequestsEach);
  // One after another they would wait about 96 * 100 ms.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
}

TEST(MarketplaceSimStart, RefusesABadListingsFile) {
  struct Case {
    const char* text;
    const char* cause;
  };
  // Each text breaks one rule, and cause is the part of the message that names it. Listings are
  // counted from zero, so the repeated ID in the last case is reported at listings[1].
  const Case cases[] = {
      {"not json", "not valid JSON"},
      {R"({"items": []})", R"(a "listings" array)"},
      {R"({"listings": [{"sku": "A", "price": "1", "stock": "1"}]})", R"(missing "exhibitId")"},
      {R"({"listings": [{"exhibitId": "1", "sku": "A", "price": "1", "stock": 1}]})",
       R"("stock" must be a string)"},
      {R"({"listings": [{"exhibitId": "1", "sku": "A", "price": "1", "stock": "1",
          "lowestPrice": "1,480"}]})",
       R"("lowestPrice" must be an integer)"},
      {R"({"listings": [{"exhibitId": "1", "sku": "A", "price": "1", "stock": "1",
          "omitField": "title"}]})",
       R"("omitField" must be)"},
      {R"({"listings": [{"exhibitId": "1", "sku": "A", "price": "1", "stock": "1"},
                        {"exhibitId": "1", "sku": "B", "price": "1", "stock": "1"}]})",
       R"(listings[1]: exhibit ID "1" appears twice)"},
  };
  for (const Case& c : cases) {
    try {
      MarketplaceSimProcess sim(c.text);
      ADD_FAILURE() << "started with " << c.text;
    } catch (const std::runtime_error& e) {
      // The constructor's exception quotes the simulator's error output, so the exit status, the
      // general complaint and the particular cause can all be checked in one text.
      EXPECT_THAT(e.what(), HasSubstr("exited with status 1")) << c.text;
      EXPECT_THAT(e.what(), HasSubstr("bad listings file")) << c.text;
      EXPECT_THAT(e.what(), HasSubstr(c.cause)) << c.text;
    }
  }
}

}  // namespace
}  // namespace kobalist::testing
