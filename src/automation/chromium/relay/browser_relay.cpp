/*
 * Shuttles NUL-framed DevTools messages between the browser's socket and the clients' sockets from
 * a single poll loop. Bytes read from either side are cut into messages by a NulFrameReader, the
 * router turns messages into deliveries, and Deliver frames these into a queue per peer and
 * flushes what the sockets take at once. What is left over waits for POLLOUT in a later turn. Two
 * endings are kept apart: browserGone_ ends the loop, while closing_ only records that
 * Browser.close was asked for, and the loop runs on until the pipe closes.
 */
#include "automation/chromium/relay/browser_relay.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <vector>

namespace kobalist::relay {
namespace {

// How much one read takes; a large page reply arrives over several.
constexpr size_t kReadSize = 1 << 16;

enum class ReadResult { kData, kWouldBlock, kClosed };

// Stops after one successful recv: poll reports the socket again while bytes are left in it, so a
// busy sender cannot keep the loop from the others. A reply of 200000 bytes takes at least four
// calls.
ReadResult ReadInto(int socket, NulFrameReader& reader) {
  char buffer[kReadSize];
  for (;;) {
    const ssize_t count = recv(socket, buffer, sizeof buffer, 0);
    if (count > 0) {
      reader.Append(buffer, static_cast<size_t>(count));
      return ReadResult::kData;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadResult::kWouldBlock;
    // End of stream (0) and the remaining errors count alike: the other end is gone.
    return ReadResult::kClosed;
  }
}

}  // namespace

BrowserRelay::BrowserRelay(RelayListener& listener, int browserPipe, int stop, int watched)
    : listener_(listener), browserPipe_(browserPipe), stop_(stop), watched_(watched) {}

void BrowserRelay::Run() {
  RelayRouter::Deliveries discovery;
  // Every client asks for this too; the relay's own comes first, for the windows' count.
  router_.RelayCommand("Target.setDiscoverTargets", {{"discover", true}}, discovery);
  Deliver(discovery);
  std::vector<pollfd> polled;
  std::vector<int> polledClients;
  while (!browserGone_) {
    polled.clear();
    polledClients.clear();
    // The order fixes the indices used below: 0 to 3 here, then client i of polledClients at 4 +
    // i. poll skips a negative descriptor, so a watched_ of -1 reports nothing.
    polled.push_back({stop_, POLLIN, 0});
    polled.push_back({watched_, POLLIN, 0});
    // POLLOUT is asked for only while bytes wait; a writable socket would otherwise end each poll
    // at once and spin the loop.
    polled.push_back(
        {browserPipe_, static_cast<short>(POLLIN | (toBrowser_.empty() ? 0 : POLLOUT)), 0});
    polled.push_back({listener_.Descriptor(), POLLIN, 0});
    for (const auto& [client, peer] : clients_) {
      polled.push_back({peer.socket.get(),
                        static_cast<short>(POLLIN | (peer.outgoing.empty() ? 0 : POLLOUT)), 0});
      polledClients.push_back(client);
    }
    if (poll(polled.data(), polled.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (polled[0].revents || polled[1].revents) return;
    if (polled[2].revents & POLLOUT && !Flush(browserPipe_, toBrowser_)) return;
    if (polled[2].revents & (POLLIN | POLLHUP | POLLERR) && !ReadBrowser()) return;
    if (polled[3].revents & POLLIN) Admit();

    std::vector<int> dropped;
    for (size_t i = 0; i < polledClients.size(); ++i) {
      const short events = polled[4 + i].revents;
      auto peer = clients_.find(polledClients[i]);
      // Deliveries made for an earlier client of this loop can have dropped this one already,
      // hence the fresh lookup.
      if (!events || peer == clients_.end()) continue;
      if ((events & POLLOUT && !Flush(peer->second.socket.get(), peer->second.outgoing)) ||
          (events & (POLLIN | POLLHUP | POLLERR) && !ReadClient(peer->first, peer->second))) {
        dropped.push_back(peer->first);
      }
    }
    for (int client : dropped) Drop(client);
  }
}

bool BrowserRelay::ReadBrowser() {
  if (ReadInto(browserPipe_, browserReader_) == ReadResult::kClosed) {
    browserGone_ = true;
    return false;
  }
  RelayRouter::Deliveries deliveries;
  bool lastPageClosed = false;
  while (auto message = browserReader_.Next()) {
    lastPageClosed |= pages_.Observe(*message);
    router_.FromBrowser(*message, deliveries);
  }
  // Decided after the whole batch: when the last page closes and another opens in the same read,
  // pages_ is not empty and the browser stays. pages_ is also empty at the start, so a closing has
  // to lead here, not mere emptiness.
  if (lastPageClosed) EndBrowserWhenIdle(deliveries);
  Deliver(deliveries);
  return !browserGone_;
}

bool BrowserRelay::ReadClient(int client, Peer& peer) {
  if (ReadInto(peer.socket.get(), peer.reader) == ReadResult::kClosed) return false;
  RelayRouter::Deliveries deliveries;
  bool wellFormed = true;
  while (wellFormed) {
    auto message = peer.reader.Next();
    if (!message) break;
    wellFormed = router_.FromClient(client, *message, deliveries);
  }
  // What the messages before a malformed one led to is still delivered.
  Deliver(deliveries);
  return wellFormed;
}

void BrowserRelay::Admit() {
  UniqueFd socket = listener_.Accept();
  if (!socket.valid()) return;
  const int client = nextClient_++;
  // Numbers count up and are not given out again, so a late delivery for a client that left finds
  // no peer in Deliver.
  clients_[client].socket = std::move(socket);
  router_.ClientJoined(client);
}

void BrowserRelay::Drop(int client) {
  // Erased first, so that the idle check below no longer counts this client.
  clients_.erase(client);
  RelayRouter::Deliveries deliveries;
  router_.ClientLeft(client, deliveries);
  EndBrowserWhenIdle(deliveries);
  Deliver(deliveries);
}

void BrowserRelay::EndBrowserWhenIdle(RelayRouter::Deliveries& deliveries) {
  // The command is only added to deliveries, so the caller must Deliver them afterwards. closing_
  // is never reset: the browser is asked once.
  if (closing_ || !clients_.empty() || !pages_.empty()) return;
  closing_ = true;
  router_.RelayCommand("Browser.close", nlohmann::json::object(), deliveries);
}

void BrowserRelay::Deliver(RelayRouter::Deliveries& deliveries) {
  // Failures are collected first because Drop erases from clients_, which the loop below is
  // walking.
  std::vector<int> failed;
  for (RelayRouter::Delivery& delivery : deliveries) {
    if (delivery.to == RelayRouter::kBrowser) {
      toBrowser_ += NulFrame(delivery.message);
      continue;
    }
    auto peer = clients_.find(delivery.to);
    if (peer != clients_.end()) peer->second.outgoing += NulFrame(delivery.message);
  }
  if (!toBrowser_.empty() && !Flush(browserPipe_, toBrowser_)) browserGone_ = true;
  for (auto& [client, peer] : clients_) {
    if (!peer.outgoing.empty() && !Flush(peer.socket.get(), peer.outgoing))
      failed.push_back(client);
  }
  for (int client : failed) Drop(client);
}

bool BrowserRelay::Flush(int socket, std::string& outgoing) {
  size_t sent = 0;
  while (sent < outgoing.size()) {
    // MSG_NOSIGNAL turns a write to a closed socket into an EPIPE error; SIGPIPE would by default
    // end the relay.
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
  // With 100 bytes queued and 60 taken before EAGAIN, the first 60 go and 40 wait for POLLOUT.
  outgoing.erase(0, sent);
  return true;
}

}  // namespace kobalist::relay
