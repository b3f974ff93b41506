#pragma once

#include <map>
#include <string>

#include "automation/chromium/relay/nul_frames.h"
#include "automation/chromium/relay/open_pages.h"
#include "automation/chromium/relay/relay_endpoint.h"
#include "automation/chromium/relay/relay_router.h"
#include "automation/chromium/relay/unique_fd.h"

namespace kobalist::relay {

// Carries the DevTools protocol between one browser's pipe and any number of clients that
// the listener admits, on one thread: every descriptor is non-blocking and waits in one
// poll, so a client that reads slowly holds up no one else. A browser on a DevTools pipe
// runs on when its last window closes, out of the user's reach; so once no window is open
// and no client connected, the relay closes the browser, as the browser alone would have.
class BrowserRelay {
 public:
  // browserPipe: our end of the browser's --remote-debugging-pipe. stop: readable when
  // the relay is to end (a signalfd). watched: a pidfd whose process's end ends the
  // relay, or -1.
  BrowserRelay(RelayListener& listener, int browserPipe, int stop, int watched);

  // Returns when the browser has closed its pipe, stop is readable, or the watched
  // process has ended. The clients are disconnected when this object goes.
  void Run();

 private:
  struct Peer {
    UniqueFd socket;
    NulFrameReader reader;
    std::string outgoing;
  };

  // False when the browser has gone.
  bool ReadBrowser();
  // Closes the browser when it has no window left and no client.
  void EndBrowserWhenIdle(RelayRouter::Deliveries& deliveries);
  // False when the client is to be dropped: it left, or sent what is no command.
  bool ReadClient(int client, Peer& peer);
  void Admit();
  void Drop(int client);
  void Deliver(RelayRouter::Deliveries& deliveries);
  // False when the descriptor failed; what the socket does not take now stays queued.
  static bool Flush(int socket, std::string& outgoing);

  RelayListener& listener_;
  int browserPipe_;
  int stop_;
  int watched_;
  NulFrameReader browserReader_;
  std::string toBrowser_;
  bool browserGone_ = false;
  OpenPages pages_;
  bool closing_ = false;
  RelayRouter router_;
  int nextClient_ = 1;
  std::map<int, Peer> clients_;
};

}  // namespace kobalist::relay
