/*
 * Sends each control request over a new HTTP client to the port given or parsed at construction.
 * Anything but status 200 becomes an exception whose text Answer supplies.
 */
#include "marketplace-sim/simulator_client.h"

#include <httplib.h>

#include <stdexcept>

namespace kobalist::marketplace_sim {
namespace {

// A false result means no HTTP response arrived, so there is no status or body to read and the
// transport error is named instead.
std::string Answer(const httplib::Result& response) {
  return response ? std::to_string(response->status) + " " + response->body
                  : httplib::to_string(response.error());
}

}  // namespace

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
  const httplib::Result response = client.Get("/__sim/state");
  if (!response || response->status != 200) {
    throw std::runtime_error("the marketplace simulator on port " + std::to_string(port_) +
                             " did not report its state: " + Answer(response));
  }
  return nlohmann::json::parse(response->body);
}

void SimulatorClient::SetListings(const nlohmann::json& listings) const {
  Put("/__sim/listings", listings.dump());
}

void SimulatorClient::SetDelay(int maxMs) const {
  Put("/__sim/delay", nlohmann::json{{"maxMs", maxMs}}.dump());
}

void SimulatorClient::Put(const std::string& path, const std::string& body) const {
  httplib::Client client("127.0.0.1", port_);
  const httplib::Result response = client.Put(path, body, "application/json");
  if (!response || response->status != 200) {
    throw std::runtime_error("the marketplace simulator on port " + std::to_string(port_) +
                             " refused PUT " + path + ": " + Answer(response));
  }
}

}  // namespace kobalist::marketplace_sim
