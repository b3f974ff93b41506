#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "posix/unique_fd.h"

namespace kobalist::relay {

// The private channel between the program and the relay that holds one browser profile's
// DevTools pipe, on a Unix socket. Only processes of the relay's own user get through: the
// channel lives where no other user can reach it, and each side checks who is at the other
// end. relay_endpoint_windows.h keeps the same contract over a named pipe. The stream itself
// carries the DevTools protocol unchanged: NUL-terminated JSON messages.

// Where the relay of one profile listens. On this platform a socket in the user's private
// runtime folder; the lock file beside it is held by the listening relay for its life.
struct RelayAddress {
  std::string socketPath;
  std::string lockPath;
};

// A short text that names the profile folder, the same for every spelling of its path.
std::string RelayKeyForProfile(const std::string& profileDir);

// The address of the profile's relay, in $XDG_RUNTIME_DIR/kobalist or, without one,
// /tmp/kobalist-<uid>; the folder is made when missing. Throws OperationFailure when the
// folder cannot be made or is not private to this user (another owner, or open to others).
RelayAddress RelayAddressForProfile(const std::string& profileDir);

// The address for a socket path of the caller's choosing; the folder must exist and be
// private to this user when the relay listens or the program connects.
RelayAddress RelayAddressAt(const std::string& socketPath);

// The relay's listening end; destroying it removes the socket.
class RelayListener {
 public:
  // Takes the address's lock and listens. nullptr when another relay holds the lock. A
  // socket left behind by a relay that crashed is replaced. Throws OperationFailure when
  // the folder is not private to this user or the socket cannot be made.
  static std::unique_ptr<RelayListener> Listen(const RelayAddress& address);
  ~RelayListener();
  RelayListener(const RelayListener&) = delete;
  RelayListener& operator=(const RelayListener&) = delete;

  // Readable when a client waits.
  int Descriptor() const { return socket_.get(); }
  // The waiting client when it runs as this user (its credentials as the kernel gives
  // them); an invalid descriptor when none waited or it was refused and disconnected.
  // The descriptor is non-blocking.
  UniqueFd Accept();

 private:
  RelayListener(RelayAddress address, UniqueFd lock, UniqueFd socket);

  RelayAddress address_;
  UniqueFd lock_;
  UniqueFd socket_;
};

struct RelayPeer {
  UniqueFd socket;
  pid_t relayPid = 0;
};

// Connects to the relay listening at the address; nullopt when none listens there (no
// socket, or one left by a relay that ended). Throws OperationFailure when the folder, the
// socket or the process that answers belongs to another user.
std::optional<RelayPeer> ConnectToRelay(const RelayAddress& address);

}  // namespace kobalist::relay
