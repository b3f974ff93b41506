#pragma once

#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace kobalist::testing {

// The built marketplace simulator, running for one test on a free loopback port.
class MarketplaceSimProcess {
 public:
  // listingsJson: the text of a listings file ({"listings": [...]}). flags: further arguments,
  // e.g. {"--no-login"} or {"--delay-ms", "40"}. Throws std::runtime_error, quoting the
  // simulator's error output, when it does not start listening.
  explicit MarketplaceSimProcess(const std::string& listingsJson,
                                 const std::vector<std::string>& flags = {});
  // Kills and reaps the simulator.
  ~MarketplaceSimProcess();
  MarketplaceSimProcess(const MarketplaceSimProcess&) = delete;
  MarketplaceSimProcess& operator=(const MarketplaceSimProcess&) = delete;

  static std::filesystem::path ProgramPath();

  int Port() const { return port_; }
  // "http://dmm.localhost:PORT", the address a browser uses.
  std::string BaseUrl() const;
  // GET /__sim/state, parsed. Throws std::runtime_error when the simulator does not answer.
  nlohmann::json State() const;
  // PUT /__sim/listings: replaces the listings and clears the request log.
  void SetListings(const nlohmann::json& listings) const;
  // PUT /__sim/delay: page responses now wait a random 0..maxMs milliseconds.
  void SetDelay(int maxMs) const;

 private:
  // Describes how the process ended.
  std::string KillAndReap();

  TempDir dir_;
  pid_t pid_ = -1;
  int stdoutFd_ = -1;
  int port_ = 0;
};

}  // namespace kobalist::testing
