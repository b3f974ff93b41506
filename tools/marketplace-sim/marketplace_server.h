#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <string>

#include "marketplace-sim/form_fields.h"
#include "marketplace-sim/listing_store.h"
#include "marketplace-sim/response_delay.h"
#include "marketplace-sim/session_registry.h"

namespace kobalist::marketplace_sim {

struct ServerOptions {
  bool requireLogin = true;
  int maxDelayMs = 0;
  // Seller pages with a real site's weight of markup, styles, script and images.
  bool realisticPages = false;
  std::uint64_t seed = 0;
};

// The seller pages, the login and the test endpoints on 127.0.0.1, served by a pool of
// worker threads so that a browser's parallel keep-alive connections are all answered.
class MarketplaceServer {
 public:
  MarketplaceServer(ListingStore& store, const ServerOptions& options);

  // Binds 127.0.0.1:port, a free port when port is 0, and returns the port bound; throws
  // std::runtime_error when the port cannot be bound.
  int Bind(int port);
  // Answers requests until Stop; returns false when serving failed.
  bool Serve();
  // Safe to call from any thread.
  void Stop();

 private:
  using PageHandler =
      std::function<void(const httplib::Request&, const FormFields&, httplib::Response&)>;
  enum class Access { kAnyone, kSeller };

  // Records the request, applies the response delay and, for a seller page without a
  // session, sends the visitor to the login.
  httplib::Server::Handler Page(Access access, PageHandler handler);
  bool HasSession(const httplib::Request& request) const;

  void AddLogin();
  void AddListingPage();
  void AddCancelPage();
  void AddUpdatePage();
  void AddTestEndpoints();
  void AddStaticFiles();

  ListingStore& store_;
  void SendPage(httplib::Response& response, const std::string& html) const;

  bool requireLogin_;
  bool realisticPages_;
  ResponseDelay delay_;
  SessionRegistry sessions_;
  httplib::Server server_;
};

}  // namespace kobalist::marketplace_sim
