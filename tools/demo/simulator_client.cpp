/*
 * Reads the port out of the site's address once, then fetches the simulator's state as JSON over a
 * new HTTP client at each call.
 */
#include "demo/simulator_client.h"

#include <httplib.h>

#include <stdexcept>

namespace kobalist::demo {

SimulatorClient::SimulatorClient(const std::string& site) {
  const size_t colon = site.rfind(':');
  try {
    if (colon == std::string::npos || site.find("://") == colon) throw std::invalid_argument("");
    port_ = std::stoi(site.substr(colon + 1));
  } catch (const std::exception&) {
    throw std::invalid_argument("the site " + site + " names no port");
  }
}

nlohmann::json SimulatorClient::State() const {
  httplib::Client client("127.0.0.1", port_);
  httplib::Result result = client.Get("/__sim/state");
  if (!result || result->status != 200) {
    throw std::runtime_error("the marketplace simulator on port " + std::to_string(port_) +
                             " did not answer its state");
  }
  return nlohmann::json::parse(result->body);
}

}  // namespace kobalist::demo
