#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace kobalist::testing {

// Runs onHang when the scope it guards has not ended within the time given, so that a wait
// that hangs fails the test instead of holding it for good.
class HangWatch {
 public:
  HangWatch(std::chrono::seconds within, std::function<void()> onHang)
      : thread_([this, within, onHang = std::move(onHang)] {
          std::unique_lock lock(mutex_);
          if (!ended_.wait_for(lock, within, [this] { return done_; })) onHang();
        }) {}
  ~HangWatch() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }
  HangWatch(const HangWatch&) = delete;
  HangWatch& operator=(const HangWatch&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

// Ends the test program, saying what hung, when the scope has not ended within the time: a
// hang then fails the run at once, and no later test meets the hung peer.
inline HangWatch ExitIfHung(std::string what, std::chrono::seconds within) {
  return HangWatch(within, [what = std::move(what)] {
    std::fprintf(stderr, "hung: %s\n", what.c_str());
    std::_Exit(3);
  });
}

}  // namespace kobalist::testing
