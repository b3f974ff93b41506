#pragma once

#include <windows.h>

#include <map>
#include <memory>

#include "automation/chromium/relay/browser_pipe_windows.h"
#include "automation/chromium/relay/client_pipe_windows.h"
#include "automation/chromium/relay/relay_endpoint_windows.h"
#include "automation/chromium/relay/relay_hub.h"

namespace kobalist::relay {

// Carries the DevTools protocol between one browser's pipe and any number of clients that the
// listener admits, on one thread that waits on events alone: the browser's threads signal
// what they read, each client's pipe is overlapped, so a client that reads slowly holds up no
// one else. What the bytes mean to the relay is RelayHub's.
class BrowserRelay {
 public:
  // watched: a process whose end ends the relay, or null.
  BrowserRelay(RelayListener& listener, BrowserPipe& browser, HANDLE watched);

  // Returns when the browser has gone or the watched process has ended. The clients are
  // disconnected when this object goes.
  void Run();

 private:
  // As many clients as one wait can watch beside the browser, the watched process and the
  // listener, with two events each. Beyond them one more client waits connected until one
  // leaves, and the next is refused as busy once ConnectToRelay has waited its while.
  static constexpr size_t kMostClients = (MAXIMUM_WAIT_OBJECTS - 3) / 2;

  // False when the browser has gone.
  bool ReadBrowser();
  void Admit();
  // Hands every client's finished read to the hub, dropping those that left or sent what is
  // no command.
  void ReadClients();
  void Drop(int client);
  // Starts writing what waits for the browser and the clients.
  void FlushAll();

  RelayListener& listener_;
  BrowserPipe& browser_;
  HANDLE watched_;
  RelayHub hub_;
  std::map<int, std::unique_ptr<ClientPipe>> clients_;
};

}  // namespace kobalist::relay
