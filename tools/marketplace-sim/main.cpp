// marketplace-sim: a local stand-in for the marketplace's seller-administration site, for the
// tests, the demo and the benchmarks. Serves on 127.0.0.1 only.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "marketplace-sim/command_line.h"
#include "marketplace-sim/listing_store.h"
#include "marketplace-sim/listings_file.h"
#include "marketplace-sim/marketplace_server.h"

namespace {

using kobalist::marketplace_sim::CommandLine;
using kobalist::marketplace_sim::kUsage;
using kobalist::marketplace_sim::ListingStore;
using kobalist::marketplace_sim::MarketplaceServer;
using kobalist::marketplace_sim::ParseCommandLine;
using kobalist::marketplace_sim::ReadListingsFile;
using kobalist::marketplace_sim::ServerOptions;

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  return signals;
}

// A process whose parent ended is adopted by another; polling is the portable way to notice.
void StopWhenOrphaned(MarketplaceServer& server, pid_t parent) {
  std::thread([&server, parent] {
    while (getppid() == parent) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server.Stop();
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  const pid_t parent = getppid();
  CommandLine commandLine;
  try {
    commandLine = ParseCommandLine(argc, argv);
  } catch (const std::invalid_argument& e) {
    std::cerr << "marketplace-sim: " << e.what() << "\n" << kUsage << "\n";
    return 2;
  }

  ListingStore store;
  try {
    store.Replace(ReadListingsFile(commandLine.listingsFile));
  } catch (const std::exception& e) {
    std::cerr << "marketplace-sim: " << e.what() << "\n";
    return 1;
  }

  // A peer that hangs up must not end the server; stop signals are taken by one thread.
  signal(SIGPIPE, SIG_IGN);
  const sigset_t stopSignals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  const ServerOptions options{
      .requireLogin = commandLine.requireLogin,
      .maxDelayMs = commandLine.maxDelayMs,
      .realisticPages = commandLine.realisticPages,
      .seed = commandLine.seedGiven ? commandLine.seed : std::random_device()()};
  MarketplaceServer server(store, options);
  int port = 0;
  try {
    port = server.Bind(commandLine.port);
  } catch (const std::exception& e) {
    std::cerr << "marketplace-sim: " << e.what() << "\n";
    return 1;
  }
  std::cout << "listening on http://dmm.localhost:" << port << std::endl;

  std::thread stopper([&server, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.Stop();
  });
  stopper.detach();
  if (commandLine.exitWithParent) StopWhenOrphaned(server, parent);
  if (!server.Serve()) {
    std::cerr << "marketplace-sim: serving on port " << port << " failed\n";
    return 1;
  }
  return 0;
}
