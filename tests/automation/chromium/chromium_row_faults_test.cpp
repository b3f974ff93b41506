// A row of the marketplace pages on a real headless Chromium while the window is closed or
// its page crashes at each of the row's waits: every fault ends the row with a failure,
// never a hang. The fault comes from another connection to the same browser, as the user's
// click or a renderer's end comes from outside the program, at the moment the site receives
// the step's request (or the page's signal that a read is waiting), after a random delay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "automation/browser_binding.h"
#include "automation/chromium/chromium_browser.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "headless_chromium.h"
#include "run/marketplace_pages.h"
#include "run/seller_site_addresses.h"
#include "test_page_server.h"
#include "tests/support/hang_watch.h"

namespace kobalist {
namespace {

using testing::ExitIfHung;
using testing::HangWatch;
using testing::HeadlessChromium;
using testing::IgnoredStatus;
using testing::TestPageServer;

constexpr char kExhibitId[] = "12345678";
constexpr int kRepeats = 20;

// A page whose load handler tells the server (signal) that the page is about to be read,
// then keeps its thread busy for a moment, so that the read waits in the renderer.
std::string Page(const std::string& signal, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body>" + body +
         "<script>addEventListener('load', () => { new Image().src = '/signal/" + signal +
         "'; const t = Date.now(); while (Date.now() - t < 60) {} });</script></body></html>";
}

enum class Fault { kCloseWindow, kCrashPage, kKillBrowser };

// A file of /proc; empty when its process has ended meanwhile (reading it then fails).
std::string ProcFile(const std::filesystem::path& path) {
  try {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  } catch (const std::exception&) {
    return {};
  }
}

// The browser's renderers, ended as a crash ends them: children of its zygote, which is its
// own child.
// How many it ended.
int KillRenderersOf(pid_t browser) {
  int killed = 0;
  const auto parentOf = [](const std::string& pid) {
    const std::string text = ProcFile("/proc/" + pid + "/stat");
    const size_t end = text.rfind(')');
    if (end == std::string::npos) return pid_t{0};
    std::istringstream fields(text.substr(end + 2));
    char state = 0;
    pid_t parent = 0;
    fields >> state >> parent;
    return parent;
  };
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string command = ProcFile(entry.path() / "cmdline");
    if (command.find("--type=renderer") == std::string::npos) continue;
    pid_t ancestor = parentOf(pid);
    for (int depth = 0; depth < 3 && ancestor > 1 && ancestor != browser; ++depth) {
      ancestor = parentOf(std::to_string(ancestor));
    }
    if (ancestor == browser && kill(std::stoi(pid), SIGKILL) == 0) ++killed;
  }
  return killed;
}

struct Wait {
  const char* step;
  const char* request;  // the request whose arrival sets the fault off
};

// Every wait of a row with a discontinued listing and a stock to update, in the row's order.
const Wait kWaits[] = {
    {"listing page", "/dmpa/-/exhibit_list/"},
    {"search", "/result"},
    {"discontinued check", "/signal/result"},
    {"cancel page", "/dmpa/-/cancel_exhibit/=/exhibit_id=12345678"},
    {"cancel confirmation", "/cancelled"},
    {"exhibit id extraction", "/signal/cancelled"},
    {"update page", "/dmpa/-/update_exhibit/=/exhibit_id=12345678"},
    {"update page read", "/signal/update"},
    {"update submission", "/updated"},
};

void PrintTo(const Wait& wait, std::ostream* out) { *out << wait.step; }
const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kCloseWindow:
      return "WindowClosed";
    case Fault::kCrashPage:
      return "PageCrashed";
    case Fault::kKillBrowser:
      return "BrowserKilled";
  }
  return "";
}
void PrintTo(Fault fault, std::ostream* out) { *out << FaultName(fault); }

class ChromiumRowFaultsTest : public ::testing::TestWithParam<std::tuple<Wait, Fault>> {
 protected:
  void SetUp() override {
    const std::string id = kExhibitId;
    server_.SetPage("/dmpa/-/exhibit_list/",
                    Page("listing",
                         "<form method='post' action='/result'><input name='exhibit_id'>"
                         "<input name='sku'></form>"));
    server_.SetPage("/result", Page("result",
                                    "<p>この商品はマーケットプレイスでの取扱いが中止されました"
                                    "</p><a href='/x?exhibit_id=" +
                                        id + "'>x</a>"));
    server_.SetPage("/dmpa/-/cancel_exhibit/=/exhibit_id=" + id,
                    Page("cancel",
                         "<form method='post' action='/cancelled'>"
                         "<input type='image' name='imageField'></form>"));
    server_.SetPage("/cancelled", Page("cancelled", "<a href='/x?exhibit_id=" + id +
                                                        "'>出品を取り消しました</a>"));
    server_.SetPage("/dmpa/-/update_exhibit/=/exhibit_id=" + id,
                    Page("update",
                         "<p>最低価格 1000円</p><form method='post' action='/updated'>"
                         "<input name='price'><input name='stock'></form>"));
    server_.SetPage("/updated", Page("updated", "<p>更新しました</p>"));
  }

  // Sets the fault off once, the given time after the request arrives; the answer goes out
  // meanwhile, so the fault can meet the load, the commit or the read that follows.
  void ArmFault(const std::string& request, Fault fault, int delayMs) {
    chromium_.browser().OpenWindows();  // starts the browser anew after a kill
    const pid_t browser = chromium_.browser().ProcessId();
    ASSERT_GT(browser, 0);
    {
      std::lock_guard lock(faultMutex_);
      armed_ = true;
    }
    server_.SetRequestHook([=, this](const std::string&, const std::string& path) {
      std::lock_guard lock(faultMutex_);
      if (path != request || !armed_) return;
      armed_ = false;
      fault_ = std::thread([=, this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (fault == Fault::kCloseWindow) {
          outside_.CloseWindowsForTesting("127.0.0.1");
        } else if (fault == Fault::kCrashPage) {
          killed_ = KillRenderersOf(browser);
        } else {
          kill(browser, SIGKILL);
        }
      });
    });
  }

  // Waits for the fault of the last repeat to have been set off.
  void DisarmFault() {
    server_.SetRequestHook({});
    std::lock_guard lock(faultMutex_);
    armed_ = false;
    if (fault_.joinable()) fault_.join();
  }

  void TearDown() override { DisarmFault(); }

  bool WindowStillOpen() {
    for (const auto& window : outside_.OpenWindows()) {
      if (ToUtf8(window->LocationURL()).find("127.0.0.1") != std::string::npos) return true;
    }
    return false;
  }

  void RunRow() {
    SellerSiteAddresses addresses(FromUtf8(server_.BaseUrl()));
    PageDriver& page = binding_.AcquireMarketplaceWindow(addresses.ListingPage(), status_);
    MarketplacePages pages(page, addresses);
    pages.SearchListing(SearchKeyKind::ExhibitId, FromUtf8(kExhibitId));
    const auto sent = [] {};
    if (pages.IsDiscontinued()) pages.CancelListing(FromUtf8(kExhibitId), sent);
    const std::u16string id = pages.ExtractExhibitId();
    pages.OpenUpdatePage(id);
    pages.SubmitUpdate(u"990", std::u16string(u"5"), sent);
    page_ = &page;
  }

  // The row's next page, which meets a fault that came after the row's last wait.
  void OpenNextPage() {
    MarketplacePages(*page_, SellerSiteAddresses(FromUtf8(server_.BaseUrl()))).OpenListingPage();
  }

  static FailureKind ExpectedKind(Fault fault) {
    return fault == Fault::kKillBrowser ? FailureKind::kApplicationGone
                                        : FailureKind::kWindowClosed;
  }

  HeadlessChromium chromium_;
  TestPageServer server_;
  IgnoredStatus status_;
  testing::OkPrompt prompt_;
  BrowserBinding binding_{chromium_.browser(), prompt_};
  // Another program on the same browser, as the user or a renderer's end is to this one.
  ChromiumBrowser outside_{[this] {
    ChromiumBrowser::Options options;
    options.headless = true;
    options.profileDir = chromium_.ProfileDir();
    return options;
  }()};
  PageDriver* page_ = nullptr;
  std::atomic<int> killed_ = 0;
  std::mutex faultMutex_;
  bool armed_ = false;
  std::thread fault_;
};

TEST_P(ChromiumRowFaultsTest, FaultAtTheWaitFailsTheRowWithoutHanging) {
  const auto& [wait, fault] = GetParam();
  std::mt19937 random(std::random_device{}());
  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    const int delayMs = std::uniform_int_distribution<int>(0, 40)(random);
    SCOPED_TRACE(std::string(wait.step) + ", repeat " + std::to_string(repeat) + ", after " +
                 std::to_string(delayMs) + " ms");
    ASSERT_NO_FATAL_FAILURE(ArmFault(wait.request, fault, delayMs));
    const HangWatch guard = ExitIfHung(std::string(wait.step) + " repeat " + std::to_string(repeat),
                                       std::chrono::seconds(60));
    try {
      RunRow();
      DisarmFault();
      // The fault came after the row's last wait, or missed the tab: the browser drops a close
      // that meets a navigation, and a renderer that was ended may have been a spare one.
      OpenNextPage();
      EXPECT_TRUE(fault != Fault::kKillBrowser && WindowStillOpen())
          << "went on after the fault; renderers ended: " << killed_;
    } catch (const OperationFailure& failure) {
      DisarmFault();
      EXPECT_EQ(failure.kind(), ExpectedKind(fault)) << failure.what();
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Wait, Fault>>& info) {
  std::string name = std::get<0>(info.param).step;
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name + "_" + FaultName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryWaitOfARow, ChromiumRowFaultsTest,
                         ::testing::Combine(::testing::ValuesIn(kWaits),
                                            ::testing::Values(Fault::kCloseWindow,
                                                              Fault::kCrashPage,
                                                              Fault::kKillBrowser)),
                         CaseName);

}  // namespace
}  // namespace kobalist
