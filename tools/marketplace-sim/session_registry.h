#pragma once

#include <mutex>
#include <string>
#include <unordered_set>

namespace kobalist::marketplace_sim {

// Session tokens handed out by the login; unguessable, valid until the simulator stops.
class SessionRegistry {
 public:
  std::string Open();
  bool IsOpen(const std::string& token) const;

 private:
  mutable std::mutex mutex_;
  std::unordered_set<std::string> tokens_;
};

}  // namespace kobalist::marketplace_sim
