#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/chromium/devtools/byte_stream.h"

// This platform's part of reaching the browser relay: the channel's address, connecting to
// it, and starting the relay program. browser_relay_client.cpp decides when, the same on
// every platform.
namespace kobalist::relay_start {

// The profile's relay channel as the relay's command line names it: the socket's path, or
// the pipe's full name. Throws OperationFailure when the channel's place is unusable.
std::string RelayAddressFor(const std::string& profileDir);

struct RelayStream {
  std::unique_ptr<ByteStream> stream;
  pid_t relayPid = 0;
};

// The relay listening at address; nullopt when none listens. Throws OperationFailure when
// the process at the other end runs as another user, or the channel refuses us.
std::optional<RelayStream> ConnectToRelayAt(const std::string& address);

// Throws OperationFailure naming program when it is not there to be started.
void CheckRelayProgram(const std::string& program);

// Starts the relay with command (the program first) detached from this program: nothing of
// it waits on this program, which may end before it. Gives its one line of answer without the
// line end, the empty text when it ended without one, nullopt when none came within timeout.
// Throws OperationFailure when it cannot be started.
std::optional<std::string> StartRelayForAnswer(const std::vector<std::string>& command,
                                               std::chrono::milliseconds timeout);

pid_t ThisProcessId();

}  // namespace kobalist::relay_start
