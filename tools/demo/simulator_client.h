#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kobalist::demo {

// The marketplace simulator's test endpoint, reached on the loopback address whatever
// host name the browser uses.
class SimulatorClient {
 public:
  // site: "http://dmm.localhost:PORT". Throws std::invalid_argument without a port.
  explicit SimulatorClient(const std::string& site);

  // GET /__sim/state, parsed; throws std::runtime_error when the simulator does not answer.
  nlohmann::json State() const;

 private:
  int port_;
};

}  // namespace kobalist::demo
