// The browser binding on real headless Chromium against the marketplace simulator: the
// window walk, window sizes, the page-ready wait under server delays, and exhibit IDs in
// page addresses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "automation/browser_binding.h"
#include "automation/browser_port.h"
#include "base/text_encoding.h"
#include "headless_chromium.h"
#include "run/seller_site_addresses.h"
#include "test_page_server.h"
#include "tests/support/marketplace_sim_process.h"

namespace kobalist {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using testing::HeadlessChromium;
using testing::MarketplaceSimProcess;
using ::testing::Not;
using testing::RecordedStatus;
using testing::TestPageServer;

constexpr char kListings[] = R"({"listings": [
  {"exhibitId": "10000001", "sku": "SKU-A", "price": "1101", "stock": "1", "lowestPrice": 1000},
  {"exhibitId": "10000002", "sku": "SKU-B", "price": "1102", "stock": "2", "lowestPrice": 1000},
  {"exhibitId": "10000003", "sku": "SKU-C", "price": "1103", "stock": "3", "lowestPrice": 1000},
  {"exhibitId": "ID 7&x/é", "sku": "SKU-D", "price": "1104", "stock": "4", "lowestPrice": null}
]})";

void Load(BrowserWindow& window, const std::string& url) {
  window.Navigate(FromUtf8(url));
  window.WaitWhileBusy();
  window.WaitForReadyStateComplete();
}

std::vector<std::string> Addresses(BrowserApplication& browser) {
  std::vector<std::string> addresses;
  for (const auto& window : browser.OpenWindows()) {
    addresses.push_back(ToUtf8(window->LocationURL()));
  }
  return addresses;
}

class ChromiumMarketplaceWindowTest : public ::testing::Test {
 protected:
  std::string Listing() const { return sim_.BaseUrl() + "/dmpa/-/exhibit_list/"; }
  std::string Update(const std::string& id) const {
    return ToUtf8(SellerSiteAddresses(FromUtf8(sim_.BaseUrl())).UpdatePage(FromUtf8(id)));
  }
  PageDriver& Acquire() { return binding_.AcquireMarketplaceWindow(FromUtf8(Listing()), status_); }

  HeadlessChromium chromium_;
  MarketplaceSimProcess sim_{kListings, {"--no-login"}};
  RecordedStatus status_;
  testing::OkPrompt prompt_;
  BrowserBinding binding_{chromium_.browser(), prompt_};
};

TEST_F(ChromiumMarketplaceWindowTest, WalkTakesFirstMarketplaceWindowAndNeverCapitals) {
  TestPageServer other;
  other.SetPage("/DMM", "<!DOCTYPE html><p>capitals</p>");
  const std::string capitals = other.BaseUrl() + "/DMM?shop=DMM";
  Load(*chromium_.browser().NewWindow(800, 600), capitals);

  Acquire();
  EXPECT_THAT(status_.texts, Contains("IEを起動中・・・"));
  EXPECT_EQ(Addresses(chromium_.browser()), (std::vector<std::string>{capitals, Listing()}));

  // The run's window has moved on; a later, second marketplace window stands behind it.
  PageDriver& first = Acquire();
  first.Navigate(FromUtf8(Update("10000001")));
  first.WaitForReady();
  Load(*chromium_.browser().NewWindow(800, 600), Update("10000002"));
  status_.texts.clear();

  PageDriver& again = Acquire();
  EXPECT_EQ(status_.texts, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(Addresses(chromium_.browser()),
            (std::vector<std::string>{capitals, Listing(), Update("10000002")}));
  EXPECT_THAT(ToUtf8(again.ReadMarkup().Outer()), HasSubstr(R"(name="exhibit_id")"));
}

TEST_F(ChromiumMarketplaceWindowTest, NewWindowsHaveTheirSizesAsThePageSeesThem) {
  TestPageServer pages;
  // Headless Chromium reports the outer size only from the first painted frame on (0x0
  // before it, while the inner width is right from the start); a slow image holds the
  // load event back until frames have been painted.
  pages.SetPage("/slow.png", "", 300);
  pages.SetPage("/size",
                "<!DOCTYPE html><html><body><img src='/slow.png'><script>"
                "addEventListener('load', () => document.body.dataset.size = "
                "outerWidth + 'x' + outerHeight);</script></body></html>");
  const std::string size = pages.BaseUrl() + "/size";
  PageDriver& page = binding_.AcquireMarketplaceWindow(FromUtf8(size), status_);
  EXPECT_THAT(ToUtf8(page.ReadMarkup().Outer()), HasSubstr(R"(data-size="700x550")"));

  binding_.OpenLinkWindow(FromUtf8(size + "?link"));
  auto windows = chromium_.browser().OpenWindows();
  auto link = std::find_if(windows.begin(), windows.end(), [&](auto& window) {
    return ToUtf8(window->LocationURL()) == size + "?link";
  });
  ASSERT_NE(link, windows.end());
  EXPECT_THAT(ToUtf8((*link)->RootOuterHTML()), HasSubstr(R"(data-size="900x950")"));
  // The link window is not the run's window.
  EXPECT_THAT(ToUtf8(page.ReadMarkup().Outer()), Not(HasSubstr("link")));
}

// Every wait must end on the new document, never on the old one still reading
// "complete": each step's page differs from the one before it.
TEST_F(ChromiumMarketplaceWindowTest, WaitNeverReturnsOnTheOldDocumentUnderServerDelays) {
  PageDriver& page = Acquire();
  sim_.SetDelay(40);
  const std::vector<std::string> ids = {"10000001", "10000002", "10000003"};
  int waits = 0;
  for (int i = 0; i < 70; ++i) {
    const std::string& searched = ids[i % 3];
    const std::string& updated = ids[(i + 1) % 3];

    page.Navigate(FromUtf8(Listing()));
    page.WaitForReady();
    EXPECT_THAT(ToUtf8(page.ReadMarkup().Outer()), Not(HasSubstr("exhibit_id="))) << i;

    const FormField search[] = {{u"exhibit_id", FromUtf8(searched)}};
    page.FillAndSubmit(search, u"exhibit_id");
    page.WaitForReady();
    EXPECT_THAT(ToUtf8(page.ReadMarkup().Outer()), HasSubstr("exhibit_id=" + searched + "\"")) << i;

    page.Navigate(FromUtf8(Update(updated)));
    page.WaitForReady();
    EXPECT_THAT(ToUtf8(page.ReadMarkup().Outer()),
                HasSubstr("value=\"110" + updated.substr(7) + "\""))
        << i;
    waits += 3;
  }
  EXPECT_GE(waits, 200);
}

TEST_F(ChromiumMarketplaceWindowTest, PercentEncodedExhibitIdReachesTheSimulatorDecoded) {
  PageDriver& page = Acquire();
  const std::u16string id = u"ID 7&x/é";
  page.Navigate(SellerSiteAddresses(FromUtf8(sim_.BaseUrl())).CancelPage(id));
  page.WaitForReady();
  EXPECT_THAT(ToUtf8(page.ReadMarkup().Outer()), HasSubstr(R"(name="imageField")"));
  const auto requests = sim_.State()["requests"];
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back()["path"], "/dmpa/-/cancel_exhibit/=/exhibit_id=ID 7&x/é");
}

}  // namespace
}  // namespace kobalist
