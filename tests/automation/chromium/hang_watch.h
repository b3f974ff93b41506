#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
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

}  // namespace kobalist::testing
