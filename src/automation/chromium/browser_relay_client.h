#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/chromium/devtools/byte_stream.h"

namespace kobalist {

// What to start when no browser runs for the profile.
struct BrowserStart {
  std::string executable;
  std::vector<std::string> arguments;
  // The relay ends the browser when this program ends, however it ends (tests, the demo).
  // Without it the browser and its windows stay with the user after the program.
  bool endWithThisProgram = false;
};

struct BrowserRelayConnection {
  // The DevTools protocol, as on the browser's own pipe; blocking.
  std::unique_ptr<ByteStream> stream;
  pid_t relayPid = 0;
  // True when this connection started the relay and with it the browser.
  bool started = false;
  // The browser program, when this connection started it.
  std::string browserExecutable;
};

// Connects to the relay that holds the profile's browser. When none runs, starts the
// relay program found beside this program's executable, which starts the browser as
// start() says (asked only then), and connects once it listens. Throws OperationFailure
// naming what failed: the relay's private folder, the relay program, or the relay's own
// report.
BrowserRelayConnection ConnectBrowserRelay(const std::string& profileDir,
                                           const std::function<BrowserStart()>& start);

// "kobalist-browser-relay" in the folder of this program's executable.
std::string RelayExecutable();

}  // namespace kobalist
