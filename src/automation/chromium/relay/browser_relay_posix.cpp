/*
 * Moves bytes between the browser's socket, the clients' sockets and the hub, which owns the
 * outgoing queues and decides what the bytes lead to. Each turn of the poll loop reads a piece
 * from whichever socket is ready, hands it to the hub and then calls FlushAll, since input from
 * one side may queue output for any other. Bytes a socket does not take stay in the hub's queue,
 * and a queue that is not empty makes the next poll ask for POLLOUT. A failed write to the browser
 * sets browserGone_, which ends the loop.
 */
#include "automation/chromium/relay/browser_relay_posix.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <vector>

namespace kobalist::relay {
namespace {

// How much one read takes; a large page reply arrives over several.
constexpr size_t kReadSize = 1 << 16;

// What one read gave: its size, 0 when there was nothing yet, -1 when the other end left.
ssize_t ReadSome(int socket, char* buffer) {
  // Only an interrupted recv is repeated. A read that brought bytes returns at once, and poll
  // reports the socket again if more are left, so each socket gets its turn.
  for (;;) {
    const ssize_t count = recv(socket, buffer, kReadSize, 0);
    if (count > 0) return count;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    return -1;
  }
}

}  // namespace

BrowserRelay::BrowserRelay(RelayListener& listener, int browserPipe, int stop, int watched)
    : listener_(listener), browserPipe_(browserPipe), stop_(stop), watched_(watched) {}

void BrowserRelay::Run() {
  // Sends what the hub has queued before any input came; the first poll could otherwise wait
  // without end for an answer to an unsent command.
  FlushAll();
  std::vector<pollfd> polled;
  std::vector<int> polledClients;
  while (!browserGone_) {
    polled.clear();
    polledClients.clear();
    // These four entries hold indices 0 to 3, so the events of polledClients[i] are at 4 + i. A
    // watched_ of -1 is skipped by poll.
    polled.push_back({stop_, POLLIN, 0});
    polled.push_back({watched_, POLLIN, 0});
    polled.push_back(
        {browserPipe_, static_cast<short>(POLLIN | (hub_.ToBrowser().empty() ? 0 : POLLOUT)), 0});
    polled.push_back({listener_.Descriptor(), POLLIN, 0});
    for (const auto& [client, socket] : clients_) {
      polled.push_back({socket.get(),
                        static_cast<short>(POLLIN | (hub_.ToClient(client).empty() ? 0 : POLLOUT)),
                        0});
      polledClients.push_back(client);
    }
    if (poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (polled[0].revents || polled[1].revents) return;
    if (polled[2].revents & POLLOUT && !Flush(browserPipe_, hub_.ToBrowser())) return;
    if (polled[2].revents & (POLLIN | POLLHUP | POLLERR) && !ReadBrowser()) return;
    if (polled[3].revents & POLLIN) Admit();

    std::vector<int> dropped;
    for (size_t i = 0; i < polledClients.size(); ++i) {
      const short events = polled[4 + i].revents;
      auto peer = clients_.find(polledClients[i]);
      // A flush for an earlier client can have dropped this one since the poll.
      if (!events || peer == clients_.end()) continue;
      if ((events & POLLOUT && !Flush(peer->second.get(), hub_.ToClient(peer->first))) ||
          (events & (POLLIN | POLLHUP | POLLERR) && !ReadClient(peer->first, peer->second.get()))) {
        dropped.push_back(peer->first);
      }
    }
    for (int client : dropped) Drop(client);
  }
}

bool BrowserRelay::ReadBrowser() {
  char buffer[kReadSize];
  const ssize_t count = ReadSome(browserPipe_, buffer);
  if (count < 0) {
    browserGone_ = true;
    return false;
  }
  hub_.FromBrowser(buffer, static_cast<size_t>(count));
  FlushAll();
  // FlushAll may have found the browser gone while writing to it.
  return !browserGone_;
}

bool BrowserRelay::ReadClient(int client, int socket) {
  char buffer[kReadSize];
  const ssize_t count = ReadSome(socket, buffer);
  if (count < 0) return false;
  const bool wellFormed = hub_.FromClient(client, buffer, static_cast<size_t>(count));
  FlushAll();
  return wellFormed;
}

void BrowserRelay::Admit() {
  UniqueFd socket = listener_.Accept();
  if (!socket.valid()) return;
  // The hub gives the number, which keys both its queue for the client and the socket here.
  clients_[hub_.ClientJoined()] = std::move(socket);
}

void BrowserRelay::Drop(int client) {
  // Drop and FlushAll call each other, so an outer list of failures may name a client that a
  // nested call already dropped. The hub must hear of each leaving once.
  if (clients_.erase(client) == 0) return;
  hub_.ClientLeft(client);
  FlushAll();
}

void BrowserRelay::FlushAll() {
  if (!hub_.ToBrowser().empty() && !Flush(browserPipe_, hub_.ToBrowser())) browserGone_ = true;
  // Drop erases from clients_, so it has to wait until the loop over them is done. Each nested
  // round starts with one client fewer, which bounds the recursion.
  std::vector<int> failed;
  for (const auto& [client, socket] : clients_) {
    std::string& outgoing = hub_.ToClient(client);
    if (!outgoing.empty() && !Flush(socket.get(), outgoing)) failed.push_back(client);
  }
  for (int client : failed) Drop(client);
}

bool BrowserRelay::Flush(int socket, std::string& outgoing) {
  size_t sent = 0;
  while (sent < outgoing.size()) {
    const ssize_t count =
        send(socket, outgoing.data() + sent, outgoing.size() - sent, MSG_NOSIGNAL);
    if (count > 0) {
      sent += static_cast<size_t>(count);
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      return false;
    }
  }
  // Only the accepted front is cut off: if 60 of 100 bytes went out before EAGAIN, 40 stay, in
  // order.
  outgoing.erase(0, sent);
  return true;
}

}  // namespace kobalist::relay
