/*
 * Draws each delay from the seeded generator under the mutex but sleeps after releasing it, so a
 * long wait holds up neither SetMax nor other responses.
 */
#include "marketplace-sim/response_delay.h"

#include <chrono>
#include <thread>

namespace kobalist::marketplace_sim {

ResponseDelay::ResponseDelay(int maxMs, std::uint64_t seed) : maxMs_(maxMs), random_(seed) {}

void ResponseDelay::SetMax(int maxMs) {
  std::lock_guard lock(mutex_);
  maxMs_ = maxMs;
}

void ResponseDelay::Wait() {
  int delayMs = 0;
  {
    std::lock_guard lock(mutex_);
    if (maxMs_ > 0) delayMs = std::uniform_int_distribution<int>(0, maxMs_)(random_);
  }
  if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
}

}  // namespace kobalist::marketplace_sim
