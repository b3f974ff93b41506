#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "run/run_host.h"

namespace kobalist::testing {

// The main window as the run sees it: options the test sets (and may change at any
// moment), status texts and messages recorded, and window events that the test queues
// and that run only at the run's event pass, as clicks do in the real window.
class FakeRunHost : public RunHost {
 public:
  RunOptions options;
  std::vector<std::u16string> statuses;
  std::vector<std::u16string> messages;
  std::deque<std::function<void()>> pendingEvents;

  RunOptions CurrentOptions() override { return options; }
  void ShowStatus(const std::u16string& text) override { statuses.push_back(text); }
  void ShowMessage(const std::u16string& text) override { messages.push_back(text); }
  void ShowStopMessage(const std::u16string& text) override { messages.push_back(text); }
  void ProcessPendingEvents() override {
    while (!pendingEvents.empty()) {
      auto event = std::move(pendingEvents.front());
      pendingEvents.pop_front();
      event();
    }
  }
  std::u16string Status() const { return statuses.empty() ? u"" : statuses.back(); }
};

}  // namespace kobalist::testing
