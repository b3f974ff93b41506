#include "automation/chromium/relay/browser_relay_windows.h"

#include <string>
#include <vector>

namespace kobalist::relay {
namespace {

// A timeout of zero asks for the state without waiting.
bool Signalled(HANDLE handle) { return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0; }

}  // namespace

BrowserRelay::BrowserRelay(RelayListener& listener, BrowserPipe& browser, HANDLE watched)
    : listener_(listener), browser_(browser), watched_(watched) {}

void BrowserRelay::Run() {
  FlushAll();
  std::vector<HANDLE> waited;
  for (;;) {
    waited.clear();
    waited.push_back(browser_.Waitable());
    if (watched_ != nullptr) waited.push_back(watched_);
    // With 64 handles to a wait, the limit is (64 - 3) / 2 = 30 clients: 60 events and 3 others
    // make 63. At the limit the listener is left out, or a client that cannot be admitted would
    // keep waking the loop.
    if (clients_.size() < kMostClients) waited.push_back(listener_.Waitable());
    for (const auto& [client, pipe] : clients_) {
      waited.push_back(pipe->ReadFinished());
      if (pipe->WriteFinished() != nullptr) waited.push_back(pipe->WriteFinished());
    }
    const DWORD woken =
        WaitForMultipleObjects(static_cast<DWORD>(waited.size()), waited.data(), FALSE, INFINITE);
    if (woken == WAIT_FAILED) return;
    // Whatever woke the wait, everything that is ready is served, so none starves.
    if (watched_ != nullptr && Signalled(watched_)) return;
    if (!ReadBrowser()) return;
    if (clients_.size() < kMostClients && Signalled(listener_.Waitable())) Admit();
    ReadClients();
    FlushAll();
  }
}

bool BrowserRelay::ReadBrowser() {
  std::string received;
  const bool running = browser_.Receive(received);
  if (!received.empty()) hub_.FromBrowser(received.data(), received.size());
  return running;
}

void BrowserRelay::Admit() {
  UniqueHandle pipe = listener_.Accept();
  if (!pipe.valid()) return;
  clients_[hub_.ClientJoined()] = std::make_unique<ClientPipe>(std::move(pipe));
}

void BrowserRelay::ReadClients() {
  std::vector<int> dropped;
  std::string received;
  for (const auto& [client, pipe] : clients_) {
    received.clear();
    // The bytes of a read that the pipe's end follows are the client's last words (a quit's
    // Browser.close): they go on before the client is dropped.
    const bool open = pipe->Read(received);
    const bool wellFormed =
        received.empty() || hub_.FromClient(client, received.data(), received.size());
    if (!open || !wellFormed) dropped.push_back(client);
  }
  for (int client : dropped) Drop(client);
}

void BrowserRelay::Drop(int client) {
  if (clients_.erase(client) == 0) return;
  hub_.ClientLeft(client);
}

void BrowserRelay::FlushAll() {
  // A client dropped here may leave the hub something more to send (closing an idle browser).
  for (bool dropped = true; dropped;) {
    dropped = false;
    if (!hub_.ToBrowser().empty()) {
      // Send copies the bytes into its own queue, so the hub's buffer can be cleared at once.
      browser_.Send(hub_.ToBrowser());
      hub_.ToBrowser().clear();
    }
    std::vector<int> failed;
    for (const auto& [client, pipe] : clients_) {
      if (!pipe->Write(hub_.ToClient(client))) failed.push_back(client);
    }
    for (int client : failed) Drop(client);
    // Each further pass follows the loss of at least one client, so the loop comes to an end.
    dropped = !failed.empty();
  }
}

}  // namespace kobalist::relay
