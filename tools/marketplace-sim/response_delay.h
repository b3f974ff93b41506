#pragma once

#include <cstdint>
#include <mutex>
#include <random>

namespace kobalist::marketplace_sim {

// Holds a page response back by a pseudo-random 0..max milliseconds; the seed makes a run's
// sequence of delays repeatable.
class ResponseDelay {
 public:
  ResponseDelay(int maxMs, std::uint64_t seed);

  void SetMax(int maxMs);
  void Wait();

 private:
  std::mutex mutex_;
  int maxMs_;
  std::mt19937_64 random_;
};

}  // namespace kobalist::marketplace_sim
