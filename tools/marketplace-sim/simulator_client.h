#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kobalist::marketplace_sim {

// The marketplace simulator's control endpoints (/__sim/...), reached on the loopback
// address whatever host name the browser uses. For the tests and the demo's driver. Every
// call throws std::runtime_error, saying what the simulator answered, when it refuses.
class SimulatorClient {
 public:
  explicit SimulatorClient(int port) : port_(port) {}
  // site: "http://dmm.localhost:PORT". Throws std::invalid_argument without a port.
  explicit SimulatorClient(const std::string& site);

  // GET /__sim/state, parsed.
  nlohmann::json State() const;
  // PUT /__sim/listings: replaces the listings and clears the request log.
  void SetListings(const nlohmann::json& listings) const;
  // PUT /__sim/delay: page responses now wait a random 0..maxMs milliseconds.
  void SetDelay(int maxMs) const;

 private:
  void Put(const std::string& path, const std::string& body) const;

  int port_;
};

}  // namespace kobalist::marketplace_sim
