#pragma once

#include <map>
#include <string>

#include "automation/chromium/relay/nul_frames.h"
#include "automation/chromium/relay/open_pages.h"
#include "automation/chromium/relay/relay_router.h"

namespace kobalist::relay {

// What the relay does with the bytes it carries, apart from moving them: it splits them into
// messages, routes them (RelayRouter), follows the open pages, and once no page is open and no
// client connected closes the browser, which on a DevTools pipe would otherwise run on
// windowless and out of the user's reach. Each platform's loop reads and writes the pipes and
// hands what it read here; what is to be written waits in ToBrowser and ToClient.
class RelayHub {
 public:
  // Queues the relay's own target discovery, before any client's command: every client asks
  // for it too, and the relay needs it for the pages' count.
  RelayHub();

  void FromBrowser(const char* data, size_t size);
  // The client's number, from 1.
  int ClientJoined();
  // False when the client is to be dropped: it sent what is no command.
  bool FromClient(int client, const char* data, size_t size);
  void ClientLeft(int client);

  // Bytes waiting for the browser and for each client; the loop takes what it writes.
  std::string& ToBrowser() { return toBrowser_; }
  std::string& ToClient(int client) { return clients_.at(client).outgoing; }

 private:
  struct Client {
    NulFrameReader reader;
    std::string outgoing;
  };

  void EndBrowserWhenIdle(RelayRouter::Deliveries& deliveries);
  void Queue(const RelayRouter::Deliveries& deliveries);

  RelayRouter router_;
  OpenPages pages_;
  NulFrameReader browserReader_;
  std::string toBrowser_;
  bool closing_ = false;
  int nextClient_ = 1;
  std::map<int, Client> clients_;
};

}  // namespace kobalist::relay
