// The browser Kobalist starts asks no outside server about the seller's form pages. Chromium's
// autofill otherwise sends a query about every page with a form to Google's autofill server;
// where that server cannot be reached, each query's HTTP-cache entry stays open in the
// network service, and once about 500 cache files are open (some 750 rows of a run) every
// page load fails with ERR_INSUFFICIENT_RESOURCES.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "automation/browser_port.h"
#include "base/text_encoding.h"
#include "headless_chromium.h"
#include "run/seller_site_addresses.h"
#include "tests/support/marketplace_sim_process.h"

namespace kobalist {
namespace {

using testing::HeadlessChromium;
using testing::MarketplaceSimProcess;

constexpr char kListings[] = R"({"listings": [
  {"exhibitId": "10000001", "sku": "SKU-A", "price": "1101", "stock": "1", "lowestPrice": 1000}
]})";
constexpr char kAutofillServer[] = "content-autofill.googleapis.com";

// Whether a file of the HTTP cache holds the text (an entry's key is its address).
bool CacheHolds(const std::filesystem::path& cache, const std::string& text) {
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator(cache, error)) {
    if (!file.is_regular_file(error)) continue;
    std::ifstream in(file.path(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    if (content.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(ChromiumAutofillQueriesTest, SellerFormPagesCauseNoAutofillServerQuery) {
  MarketplaceSimProcess sim(kListings, {"--no-login"});
  HeadlessChromium chromium;
  const SellerSiteAddresses site(FromUtf8(sim.BaseUrl()));
  const auto window = chromium.browser().NewWindow(800, 600);
  for (const std::u16string& page : {site.ListingPage(), site.UpdatePage(u"10000001")}) {
    window->Navigate(page);
    window->WaitWhileBusy();
    window->WaitForReadyStateComplete();
  }

  const auto cache =
      std::filesystem::path(chromium.ProfileDir()) / "Default" / "Cache" / "Cache_Data";
  // Without the cure the query's entry appears within a second of the pages' loads.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  bool queried = false;
  while (!queried && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    queried = CacheHolds(cache, kAutofillServer);
  }
  EXPECT_FALSE(queried) << "the browser asked " << kAutofillServer << " about the pages";
  // The pages themselves are in that cache: the test looks where the entries are.
  EXPECT_TRUE(CacheHolds(cache, ToUtf8(site.ListingPage())));
}

}  // namespace
}  // namespace kobalist
