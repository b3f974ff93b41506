#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win32/unique_handle.h"

namespace kobalist::relay {

// The private channel to the relay of one browser profile on Windows, over a named pipe:
// the relay's own user alone may open it, no other machine may, and each side checks the
// user of the process at the other end, as relay_endpoint_posix.h does over a Unix socket.
//  - the address is \\.\pipe\kobalist-browser-<key>, key from RelayKeyForProfile;
//  - the relay creates the pipe's first instance with FILE_FLAG_FIRST_PIPE_INSTANCE, which
//    is its lock (Listen gives nullptr when another relay holds the name), with
//    PIPE_REJECT_REMOTE_CLIENTS and a security descriptor whose DACL grants access to the
//    relay's user SID alone; it keeps one instance waiting for the next client;
//  - Accept admits a client only when the token of GetNamedPipeClientProcessId's process
//    has the relay's user SID, and gives an invalid handle otherwise;
//  - ConnectToRelay refuses a pipe whose server (GetNamedPipeServerProcessId) runs as
//    another user, and reports the server's process id;
//  - a pipe's name goes with its last handle, so nothing stale is left after a crash.

// Where the relay of one profile listens: \\.\pipe\kobalist-browser-<key>.
struct RelayAddress {
  std::wstring pipeName;
};

// A short text that names the profile folder, the same for every spelling of its path
// (relative or full, either case, either slash).
std::string RelayKeyForProfile(const std::string& profileDir);
RelayAddress RelayAddressForProfile(const std::string& profileDir);
RelayAddress RelayAddressAt(const std::wstring& pipeName);

// The relay's listening end: the pipe's first instance is its lock, and one instance always
// waits for the next client. The name goes with the last handle of the pipe.
class RelayListener {
 public:
  // nullptr when another relay holds the name. Throws OperationFailure when the pipe cannot
  // be made.
  static std::unique_ptr<RelayListener> Listen(const RelayAddress& address);
  ~RelayListener();
  RelayListener(const RelayListener&) = delete;
  RelayListener& operator=(const RelayListener&) = delete;

  // Signalled when a client waits on the waiting instance.
  HANDLE Waitable() const { return connected_.get(); }
  // The waiting client when its process runs as this user, and a new instance waits in its
  // place; an invalid handle when none waited, or it was refused and disconnected. The
  // handle is opened for overlapped reads and writes. Throws OperationFailure when the next
  // instance cannot be made.
  UniqueHandle Accept();

 private:
  RelayListener(RelayAddress address, std::vector<BYTE> securityDescriptor);
  // Makes the next instance and starts waiting on it for a client.
  void WaitForClient(bool first);

  RelayAddress address_;
  std::vector<BYTE> securityDescriptor_;
  UniqueHandle waiting_;
  UniqueHandle connected_;
  OVERLAPPED overlapped_{};
};

struct RelayPeer {
  UniqueHandle pipe;
  DWORD relayPid = 0;
};

// Connects to the relay listening at the address; nullopt when none listens there. The handle
// is for blocking reads and writes. Throws OperationFailure when the process that answers
// runs as another user, or the pipe refuses us.
std::optional<RelayPeer> ConnectToRelay(const RelayAddress& address);

}  // namespace kobalist::relay
