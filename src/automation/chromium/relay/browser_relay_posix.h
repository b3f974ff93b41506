#pragma once

#include <map>
#include <string>

#include "automation/chromium/relay/relay_endpoint_posix.h"
#include "automation/chromium/relay/relay_hub.h"
#include "posix/unique_fd.h"

namespace kobalist::relay {

// Carries the DevTools protocol between one browser's pipe and any number of clients that
// the listener admits, on one thread: every descriptor is non-blocking and waits in one
// poll, so a client that reads slowly holds up no one else. What the bytes mean to the relay
// is RelayHub's.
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
  // False when the browser has gone.
  bool ReadBrowser();
  // False when the client is to be dropped: it left, or sent what is no command.
  bool ReadClient(int client, int socket);
  void Admit();
  void Drop(int client);
  // Writes what waits for the browser and the clients, as far as each takes it now.
  void FlushAll();
  // False when the descriptor failed; what the socket does not take now stays queued.
  static bool Flush(int socket, std::string& outgoing);

  RelayListener& listener_;
  int browserPipe_;
  int stop_;
  int watched_;
  bool browserGone_ = false;
  RelayHub hub_;
  std::map<int, UniqueFd> clients_;
};

}  // namespace kobalist::relay
