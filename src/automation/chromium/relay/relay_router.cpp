/*
 * Routes messages between numbered clients and the browser by two tables: pending_ maps each id
 * sent to the browser to the waiting client and its own id, and sessionOwners_ maps a session to
 * the client that may use it. FromClient fills the first and checks the second; DeliverReply
 * empties the first and records the sessions of successful attaches in the second. Events go to a
 * session's owner or to all clients. Nothing is written to a pipe here: results are appended to
 * the caller's list.
 */
#include "automation/chromium/relay/relay_router.h"

#include <charconv>

namespace kobalist::relay {

using nlohmann::json;

namespace {

constexpr std::string_view kIdOpening = "{\"id\":";
constexpr std::string_view kMethodOpening = "{\"method\":\"";
constexpr std::string_view kSessionField = ",\"sessionId\":\"";

// The id of a reply laid out as the browser writes it, {"id":N,...}, with the length of
// its digits.
std::optional<std::pair<int64_t, size_t>> LeadingId(std::string_view message) {
  if (!message.starts_with(kIdOpening)) return std::nullopt;
  const char* digits = message.data() + kIdOpening.size();
  const char* end = message.data() + message.size();
  int64_t id = 0;
  auto [stop, error] = std::from_chars(digits, end, id);
  // The id must end at a comma or brace, so 17.5 or a cut-off number is not taken as 17. stop is
  // compared with end before it is read, since the view may end there.
  if (error != std::errc() || stop == end || (*stop != ',' && *stop != '}')) return std::nullopt;
  return std::pair{id, static_cast<size_t>(stop - digits)};
}

// The method of an event laid out as {"method":"Name",...}; empty for any other layout.
std::string_view LeadingMethod(std::string_view message) {
  if (!message.starts_with(kMethodOpening)) return {};
  const size_t end = message.find('"', kMethodOpening.size());
  if (end == std::string_view::npos) return {};
  return message.substr(kMethodOpening.size(), end - kMethodOpening.size());
}

// The session of an event that ends ...},"sessionId":"S"}. An event of the browser itself
// ends with its params' closing brace, so any sessionId inside them is never taken.
std::optional<std::string_view> TrailingSessionId(std::string_view message) {
  if (!message.ends_with("\"}")) return std::nullopt;
  const size_t field = message.rfind(kSessionField);
  if (field == std::string_view::npos) return std::nullopt;
  const size_t start = field + kSessionField.size();
  std::string_view session = message.substr(start, message.size() - 2 - start);
  // A quote inside means more fields follow the value, as in "sessionId":"S","x":"y"}, so the
  // layout is not the expected one.
  if (session.find('"') != std::string_view::npos) return std::nullopt;
  return session;
}

// Swaps only the digits and copies the rest unread: {"id":17,"result":{}} with digitCount 2 and id
// 5 becomes {"id":5,"result":{}}.
std::string WithId(std::string_view message, size_t digitCount, int64_t id) {
  std::string rewritten(kIdOpening);
  rewritten += std::to_string(id);
  rewritten.append(message.substr(kIdOpening.size() + digitCount));
  return rewritten;
}

// Invalid UTF-8 in a string becomes the replacement character; the library's default would throw
// here.
std::string Dump(const json& message) {
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

void RelayRouter::ClientJoined(int client) { clients_.insert(client); }

bool RelayRouter::FromClient(int client, std::string_view message, Deliveries& out) {
  json command = json::parse(message, nullptr, false);
  if (!command.is_object()) return false;
  auto id = command.find("id");
  auto method = command.find("method");
  if (id == command.end() || !id->is_number_integer() || method == command.end() ||
      !method->is_string()) {
    return false;
  }
  const int64_t clientId = id->get<int64_t>();
  if (auto session = command.find("sessionId"); session != command.end()) {
    auto owner = session->is_string() ? sessionOwners_.find(session->get_ref<const std::string&>())
                                      : sessionOwners_.end();
    if (owner == sessionOwners_.end() || owner->second != client) {
      // The browser's own answer to an unknown session, so the client cannot tell a
      // session of another client from one that never was.
      out.push_back(
          {client,
           Dump({{"id", clientId},
                 {"error", {{"code", -32001}, {"message", "Session with given id not found."}}}})});
      return true;
    }
  }
  const int64_t relayId = nextId_++;
  // The last field marks an attach, whose reply will name a new session. Once the hub's own
  // command has taken id 1, two clients that each send id 1 first go out as 2 and 3.
  pending_[relayId] = {client, clientId, *method == "Target.attachToTarget"};
  *id = relayId;
  out.push_back({kBrowser, Dump(command)});
  return true;
}

void RelayRouter::FromBrowser(std::string_view message, Deliveries& out) {
  if (auto id = LeadingId(message)) {
    DeliverReply(id->first, message, nullptr, out);
    return;
  }
  const std::string_view method = LeadingMethod(message);
  // Attach and detach events change sessionOwners_ and need their params read, so they go on to
  // the full parse.
  if (!method.empty() && method != "Target.attachedToTarget" &&
      method != "Target.detachedFromTarget") {
    if (auto session = TrailingSessionId(message)) {
      DeliverToSessionOwner(std::string(*session), message, out);
    } else {
      Broadcast(message, out);
    }
    return;
  }
  const json parsed = json::parse(message, nullptr, false);
  if (!parsed.is_object()) {
    // Text the relay cannot read (a title with a lone surrogate, say) still reaches the
    // clients, which may read it.
    Broadcast(message, out);
  } else if (auto id = parsed.find("id"); id != parsed.end() && id->is_number_integer()) {
    DeliverReply(id->get<int64_t>(), message, &parsed, out);
  } else {
    RouteEvent(parsed, message, out);
  }
}

void RelayRouter::ClientLeft(int client, Deliveries& out) {
  clients_.erase(client);
  for (auto& [id, pending] : pending_) {
    // The entry stays, because DeliverReply needs its attach flag to find a session that nobody
    // will use and detach it.
    if (pending.client == client) pending.client = kNobody;
  }
  // Collected first, since Detach erases from sessionOwners_ and would invalidate the iterator of
  // a loop over it.
  std::vector<std::string> owned;
  for (const auto& [session, owner] : sessionOwners_) {
    if (owner == client) owned.push_back(session);
  }
  for (const std::string& session : owned) Detach(session, out);
}

void RelayRouter::DeliverReply(int64_t id, std::string_view message, const json* parsed,
                               Deliveries& out) {
  auto found = pending_.find(id);
  if (found == pending_.end()) return;
  const Pending pending = found->second;
  pending_.erase(found);

  std::string session;
  if (pending.attach) {
    const json reply = parsed ? *parsed : json::parse(message, nullptr, false);
    // An error reply has no result, so session stays empty and no owner is recorded.
    if (reply.is_object() && reply.contains("result")) {
      session = reply["result"].value("sessionId", std::string());
    }
  }
  if (pending.client == kNobody) {
    if (!session.empty()) Detach(session, out);
    return;
  }
  if (!session.empty()) sessionOwners_[session] = pending.client;
  if (auto leading = LeadingId(message)) {
    out.push_back({pending.client, WithId(message, leading->second, pending.clientId)});
  } else {
    // parsed is not null here: FromBrowser passes null only when LeadingId has matched this same
    // text.
    json reply = *parsed;
    reply["id"] = pending.clientId;
    out.push_back({pending.client, Dump(reply)});
  }
}

void RelayRouter::RouteEvent(const json& event, std::string_view message, Deliveries& out) {
  const std::string method = event.value("method", std::string());
  std::string child;
  if (auto params = event.find("params"); params != event.end() && params->is_object()) {
    child = params->value("sessionId", std::string());
  }
  const std::string session = event.value("sessionId", std::string());
  if (!session.empty()) {
    // Sessions that a session's auto-attach brings belong to the same client.
    auto owner = sessionOwners_.find(session);
    // If session P belongs to client 2 and its event attaches C, C goes to client 2 as well.
    // Without an owner for P, C is not recorded and the event is dropped below.
    if (owner != sessionOwners_.end() && !child.empty()) {
      if (method == "Target.attachedToTarget") sessionOwners_[child] = owner->second;
    }
    DeliverToSessionOwner(session, message, out);
    if (method == "Target.detachedFromTarget") sessionOwners_.erase(child);
    return;
  }
  if (method == "Target.detachedFromTarget" && sessionOwners_.contains(child)) {
    // Delivered before the erase, because the owner is looked up in the entry that goes.
    DeliverToSessionOwner(child, message, out);
    sessionOwners_.erase(child);
    return;
  }
  Broadcast(message, out);
}

void RelayRouter::DeliverToSessionOwner(const std::string& sessionId, std::string_view message,
                                        Deliveries& out) {
  auto owner = sessionOwners_.find(sessionId);
  if (owner != sessionOwners_.end()) out.push_back({owner->second, std::string(message)});
}

void RelayRouter::Broadcast(std::string_view message, Deliveries& out) {
  for (int client : clients_) out.push_back({client, std::string(message)});
}

void RelayRouter::Detach(const std::string& sessionId, Deliveries& out) {
  // Ownership ends before the browser answers: events still arriving in the session are dropped,
  // while a detached event for it that carries no outer session finds no owner and is broadcast.
  sessionOwners_.erase(sessionId);
  RelayCommand("Target.detachFromTarget", {{"sessionId", sessionId}}, out);
}

void RelayRouter::RelayCommand(const std::string& method, const json& params, Deliveries& out) {
  const int64_t relayId = nextId_++;
  // Shares the counter with client commands, so their ids cannot collide; kNobody without the
  // attach flag makes DeliverReply discard the reply.
  pending_[relayId] = {kNobody, 0, false};
  out.push_back({kBrowser, Dump({{"id", relayId}, {"method", method}, {"params", params}})});
}

}  // namespace kobalist::relay
