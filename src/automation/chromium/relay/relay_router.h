#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kobalist::relay {

// Who gets which DevTools message between several clients and the one browser pipe.
// - Each client numbers its commands as it likes; each command goes to the browser under
//   an id of the pipe's own, and its reply back under the client's id.
// - A session (Target.attachToTarget) belongs to the client that attached it: the
//   session's events go to that client alone, and no other client may command it.
// - The browser's own events (targets created, destroyed, crashed) go to every client.
// - A client that leaves has its sessions detached, so a later client finds the tabs as
//   if no one had driven them; replies still owed to it are dropped, and a session whose
//   attach was still under way is detached when its reply comes.
// Messages are handled as text where the browser's layout allows ("id" or "method"
// first, the session last), so that the large replies carrying page markup are not
// parsed here.
class RelayRouter {
 public:
  // The destination that is the browser; clients are numbered from 1.
  static constexpr int kBrowser = 0;

  struct Delivery {
    int to;
    // Without the NUL that ends it on the pipe.
    std::string message;
  };
  using Deliveries = std::vector<Delivery>;

  void ClientJoined(int client);
  // False when the text is no command (a JSON object with an integer "id" and a string
  // "method"): nothing is sent, and the relay drops the client.
  bool FromClient(int client, std::string_view message, Deliveries& out);
  void FromBrowser(std::string_view message, Deliveries& out);
  void ClientLeft(int client, Deliveries& out);
  // A command of the relay's own; its reply is dropped.
  void RelayCommand(const std::string& method, const nlohmann::json& params, Deliveries& out);

 private:
  // Set on the replies owed to a client that has left, and to the relay's own commands.
  static constexpr int kNobody = -1;

  struct Pending {
    int client;
    int64_t clientId;
    bool attach;
  };

  void DeliverReply(int64_t id, std::string_view message, const nlohmann::json* parsed,
                    Deliveries& out);
  void RouteEvent(const nlohmann::json& event, std::string_view message, Deliveries& out);
  void DeliverToSessionOwner(const std::string& sessionId, std::string_view message,
                             Deliveries& out);
  void Broadcast(std::string_view message, Deliveries& out);
  void Detach(const std::string& sessionId, Deliveries& out);

  std::set<int> clients_;
  int64_t nextId_ = 1;
  std::map<int64_t, Pending> pending_;
  std::map<std::string, int, std::less<>> sessionOwners_;
};

}  // namespace kobalist::relay
