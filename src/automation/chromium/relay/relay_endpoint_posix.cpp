/*
 * Decides where a profile's relay listens, lets one relay at a time hold that place, and connects
 * clients to it. The lock file, not the socket, says whether a relay lives: Listen takes the lock
 * first and only then clears a leftover socket and binds its own. Both files sit in a folder that
 * only this user may enter, and each side also checks the user at the other end of a connection.
 * An absent relay is reported by an empty result, while a place that cannot be used throws.
 */
#include "automation/chromium/relay/relay_endpoint_posix.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/relay/relay_texts.h"
#include "automation/chromium/relay/stable_key.h"
#include "posix/errno_text.h"

namespace kobalist::relay {
namespace {

std::string UserName(uid_t uid) {
  if (const passwd* user = getpwuid(uid); user && user->pw_name) return user->pw_name;
  return "uid " + std::to_string(uid);
}

// "/run/kobalist/a.sock" gives "/run/kobalist", and "/a.sock" gives "/".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// Only this user may enter the folder: it is ours and closed to group and others.
void CheckPrivateFolder(const std::string& folder) {
  struct stat status {};
  // lstat does not follow a symbolic link, so a link in the folder's place is refused as no
  // folder, wherever it leads.
  if (lstat(folder.c_str(), &status) != 0) {
    throw ChromiumFailure(FailureKind::kSystemRefused, relay_texts::FolderUnusable(folder),
                          ErrnoText(errno));
  }
  if (!S_ISDIR(status.st_mode)) {
    throw ChromiumFailure(FailureKind::kSystemRefused, relay_texts::FolderUnusable(folder),
                          relay_texts::kNotAFolder);
  }
  if (status.st_uid != geteuid()) {
    throw ChromiumFailure(FailureKind::kSystemRefused, relay_texts::FolderUnusable(folder),
                          relay_texts::OwnedBy(UserName(status.st_uid)));
  }
  // Any bit for group or others refuses the folder: 0750 leaves 050 here, 0700 leaves 0.
  if ((status.st_mode & 077) != 0) {
    throw ChromiumFailure(FailureKind::kSystemRefused, relay_texts::FolderUnusable(folder),
                          relay_texts::kOpenToOthers);
  }
}

// Makes the folder when missing; closes one of ours that is open to others.
void PreparePrivateFolder(const std::string& folder) {
  // A folder that already exists is no failure here; the checks below judge it.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    throw ChromiumFailure(FailureKind::kSystemRefused, relay_texts::FolderNotMade(folder),
                          ErrnoText(errno));
  }
  struct stat status {};
  if (lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
      status.st_uid == geteuid() && (status.st_mode & 077) != 0) {
    // The result needs no look: if the mode did not change, CheckPrivateFolder throws.
    chmod(folder.c_str(), 0700);
  }
  CheckPrivateFolder(folder);
}

// A relative XDG_RUNTIME_DIR is passed over, as it would name a different place for each working
// folder. The fallback carries the user's number, so that users sharing /tmp get separate folders:
// user 1000 has "/tmp/kobalist-1000".
std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/kobalist";
  return "/tmp/kobalist-" + std::to_string(geteuid());
}

sockaddr_un SocketAddress(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The closing NUL must fit too: with Linux's 108 bytes, a path of 107 is taken and one of 108
  // refused, rather than cut to another name.
  if (path.size() >= sizeof(address.sun_path)) {
    throw ChromiumFailure(FailureKind::kSystemRefused, relay_texts::SocketNotOpened(path),
                          relay_texts::kPathTooLong);
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// The kernel records these for the socket, so the other process cannot make them up in what it
// sends.
std::optional<ucred> PeerCredentials(int socket) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
  return credentials;
}

// The lock file, held; invalid when another relay holds it. A relay removes its lock file
// as it ends, so the lock counts only on the file that the path names after locking.
UniqueFd TakeLock(const std::string& path) {
  for (;;) {
    UniqueFd lock(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock.valid()) {
      throw ChromiumFailure(FailureKind::kSystemRefused, relay_texts::LockNotTaken(path),
                            ErrnoText(errno));
    }
    // The lock belongs to the open file, so the kernel releases it even when a relay crashes.
    // LOCK_NB makes a held lock an answer at once instead of a wait.
    if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return {};
      throw ChromiumFailure(FailureKind::kSystemRefused, relay_texts::LockNotTaken(path),
                            ErrnoText(errno));
    }
    // Say we open file 10 while its relay is ending: it removes the path and lets go, and we lock
    // file 10, while a third relay makes and locks file 11 at the same path. Both would believe
    // they hold the place. Here 10 differs from 11, or the path is missing, so the loop starts
    // over with the file now at the path.
    struct stat locked {};
    struct stat named {};
    if (fstat(lock.get(), &locked) == 0 && stat(path.c_str(), &named) == 0 &&
        locked.st_dev == named.st_dev && locked.st_ino == named.st_ino) {
      return lock;
    }
  }
}

}  // namespace

std::string RelayKeyForProfile(const std::string& profileDir) {
  char resolved[PATH_MAX];
  // Resolving links and relative parts gives one profile one key, however its folder is written. A
  // path that cannot be resolved is keyed by its text as given.
  const std::string path = realpath(profileDir.c_str(), resolved) ? resolved : profileDir;
  return StableKey(path);
}

RelayAddress RelayAddressForProfile(const std::string& profileDir) {
  const std::string folder = RuntimeFolder();
  // Made and checked before the address is handed out, so Listen and ConnectToRelay find the
  // folder in place.
  PreparePrivateFolder(folder);
  return RelayAddressAt(folder + "/browser-" + RelayKeyForProfile(profileDir) + ".sock");
}

// The lock lies beside the socket, "a.sock.lock" for "a.sock", so checking the socket's folder
// covers both.
RelayAddress RelayAddressAt(const std::string& socketPath) {
  return {socketPath, socketPath + ".lock"};
}

RelayListener::RelayListener(RelayAddress address, UniqueFd lock, UniqueFd socket)
    : address_(std::move(address)), lock_(std::move(lock)), socket_(std::move(socket)) {}

RelayListener::~RelayListener() {
  // Removed while the lock is still held, so no other relay's files are taken away.
  unlink(address_.socketPath.c_str());
  // Last, since once this name is gone another relay can make and lock a new file there. Were the
  // socket's path removed after it, that relay's fresh socket could be the one taken away.
  unlink(address_.lockPath.c_str());
}

std::unique_ptr<RelayListener> RelayListener::Listen(const RelayAddress& address) {
  CheckPrivateFolder(FolderOf(address.socketPath));
  UniqueFd lock = TakeLock(address.lockPath);
  // Null tells the caller that another relay holds the address; it is no failure.
  if (!lock.valid()) return nullptr;
  // Holding the lock, any socket at the path was left by a relay that ended.
  const sockaddr_un socketAddress = SocketAddress(address.socketPath);
  struct stat status {};
  if (lstat(address.socketPath.c_str(), &status) == 0) {
    // Only a socket is removed; some other file at the path is left alone and reported.
    if (!S_ISSOCK(status.st_mode) || unlink(address.socketPath.c_str()) != 0) {
      throw ChromiumFailure(FailureKind::kSystemRefused,
                            relay_texts::LeftoverNotRemoved(address.socketPath),
                            S_ISSOCK(status.st_mode) ? ErrnoText(errno) : relay_texts::kNotASocket);
    }
  }
  // Non-blocking, so that an accept with no client waiting returns instead of stopping the relay's
  // loop.
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  // Between bind and listen the path exists but refuses connections, which ConnectToRelay takes as
  // no relay yet.
  if (!socket.valid() ||
      bind(socket.get(), reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress) !=
          0 ||
      listen(socket.get(), SOMAXCONN) != 0) {
    throw ChromiumFailure(FailureKind::kSystemRefused,
                          relay_texts::SocketNotOpened(address.socketPath), ErrnoText(errno));
  }
  return std::unique_ptr<RelayListener>(
      new RelayListener(address, std::move(lock), std::move(socket)));
}

UniqueFd RelayListener::Accept() {
  // An accepted socket does not inherit the listener's flags on Linux, so both are asked for
  // again.
  UniqueFd client(accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (!client.valid()) return {};
  const std::optional<ucred> peer = PeerCredentials(client.get());
  // A client of another user gets the same invalid result as no client at all, so the caller needs
  // one check.
  if (!peer || peer->uid != geteuid()) return {};
  return client;
}

// Gives nullopt when no relay answers at the address, so that the caller can tell this from a
// refusal, which throws. A missing folder throws as well, as the folder is checked first.
std::optional<RelayPeer> ConnectToRelay(const RelayAddress& address) {
  CheckPrivateFolder(FolderOf(address.socketPath));
  struct stat status {};
  if (lstat(address.socketPath.c_str(), &status) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw ChromiumFailure(FailureKind::kSystemRefused,
                          relay_texts::NotConnected(address.socketPath), ErrnoText(errno));
  }
  if (!S_ISSOCK(status.st_mode) || status.st_uid != geteuid()) {
    throw ChromiumFailure(FailureKind::kSystemRefused,
                          relay_texts::NotConnecting(address.socketPath),
                          S_ISSOCK(status.st_mode) ? relay_texts::OwnedBy(UserName(status.st_uid))
                                                   : relay_texts::kNotASocket);
  }
  const sockaddr_un socketAddress = SocketAddress(address.socketPath);
  // Blocking, unlike the sockets that Accept returns.
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.valid()) {
    throw ChromiumFailure(FailureKind::kSystemRefused,
                          relay_texts::NotConnected(address.socketPath), ErrnoText(errno));
  }
  if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&socketAddress),
              sizeof socketAddress) != 0) {
    // A socket whose relay has ended refuses; the next relay replaces it.
    if (errno == ECONNREFUSED || errno == ENOENT) return std::nullopt;
    throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                          relay_texts::NotConnected(address.socketPath), ErrnoText(errno));
  }
  // The file's owner was checked above; this checks the process that listens behind it, before a
  // byte is sent.
  const std::optional<ucred> peer = PeerCredentials(socket.get());
  if (!peer || peer->uid != geteuid()) {
    throw ChromiumFailure(FailureKind::kSystemRefused,
                          relay_texts::NotConnecting(address.socketPath),
                          relay_texts::kAnsweredByOtherUser);
  }
  return RelayPeer{std::move(socket), peer->pid};
}

}  // namespace kobalist::relay
