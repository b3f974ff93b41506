/*
 * Turns raw bytes from the browser and the clients into whole messages, passes them to the router,
 * and appends the resulting deliveries, framed again, to one output string per destination. Input
 * from the browser also goes to the page tracker. ClientJoined must come before FromClient for a
 * number, since the lookup there throws on an unknown one.
 */
#include "automation/chromium/relay/relay_hub.h"

namespace kobalist::relay {

RelayHub::RelayHub() {
  RelayRouter::Deliveries discovery;
  router_.RelayCommand("Target.setDiscoverTargets", {{"discover", true}}, discovery);
  Queue(discovery);
}

void RelayHub::FromBrowser(const char* data, size_t size) {
  browserReader_.Append(data, size);
  RelayRouter::Deliveries deliveries;
  bool lastPageClosed = false;
  while (auto message = browserReader_.Next()) {
    lastPageClosed |= pages_.Observe(*message);
    router_.FromBrowser(*message, deliveries);
  }
  // Checked after the whole chunk: a page that opens later in the same bytes makes pages_
  // non-empty again and keeps the browser running.
  if (lastPageClosed) EndBrowserWhenIdle(deliveries);
  Queue(deliveries);
}

int RelayHub::ClientJoined() {
  const int client = nextClient_++;
  clients_[client];
  router_.ClientJoined(client);
  return client;
}

bool RelayHub::FromClient(int client, const char* data, size_t size) {
  NulFrameReader& reader = clients_.at(client).reader;
  reader.Append(data, size);
  RelayRouter::Deliveries deliveries;
  bool wellFormed = true;
  while (wellFormed) {
    auto message = reader.Next();
    if (!message) break;
    wellFormed = router_.FromClient(client, *message, deliveries);
  }
  Queue(deliveries);
  return wellFormed;
}

void RelayHub::ClientLeft(int client) {
  // Erased first, so that the idle check no longer counts the leaving client.
  clients_.erase(client);
  RelayRouter::Deliveries deliveries;
  router_.ClientLeft(client, deliveries);
  EndBrowserWhenIdle(deliveries);
  Queue(deliveries);
}

void RelayHub::EndBrowserWhenIdle(RelayRouter::Deliveries& deliveries) {
  // closing_ is not cleared again, so Browser.close is queued at most once.
  if (closing_ || !clients_.empty() || !pages_.empty()) return;
  closing_ = true;
  router_.RelayCommand("Browser.close", nlohmann::json::object(), deliveries);
}

void RelayHub::Queue(const RelayRouter::Deliveries& deliveries) {
  for (const RelayRouter::Delivery& delivery : deliveries) {
    if (delivery.to == RelayRouter::kBrowser) {
      toBrowser_ += NulFrame(delivery.message);
      continue;
    }
    auto client = clients_.find(delivery.to);
    if (client != clients_.end()) client->second.outgoing += NulFrame(delivery.message);
  }
}

}  // namespace kobalist::relay
