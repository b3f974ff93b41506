/*
 * Exchanges JSON messages, each ended by a zero byte, with the browser over a socket. Nothing is
 * read in the background: WaitUntil pulls in one message at a time, and Dispatch hands it to the
 * event handler, to a waiting TryCall or to the handler that Post registered. Event and reply
 * handlers therefore run inside whichever wait is reading. Once a send or a read fails, open_
 * stays false and later sends and reads throw.
 */
#include "automation/chromium/devtools_connection.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "automation/chromium/chromium_failure.h"

namespace kobalist {

using nlohmann::json;

DevToolsConnection::DevToolsConnection(int socket, EventHandler onEvent)
    : socket_(socket), onEvent_(std::move(onEvent)) {}

DevToolsConnection::Reply DevToolsConnection::TryCall(const std::string& method, const json& params,
                                                      const std::string& sessionId) {
  int id = Send(method, params, sessionId);
  // Dispatch keeps a reply only when its id is listed here or has a handler, so the id must be
  // entered before the first read.
  awaited_.insert(id);
  try {
    WaitUntil([&] {
      // A closed session ends the wait as well, since its reply may never come.
      return awaitedReplies_.contains(id) ||
             (!sessionId.empty() && closedSessions_.contains(sessionId));
    });
  } catch (...) {
    // With the id removed, a reply that still arrives is dropped instead of staying in
    // awaitedReplies_.
    awaited_.erase(id);
    throw;
  }
  awaited_.erase(id);
  auto found = awaitedReplies_.find(id);
  // Without a reply, only the closed session can have ended the wait, so at() finds its reason. A
  // reply that did arrive is used even if the session has closed since.
  if (found == awaitedReplies_.end()) {
    throw ChromiumFailure(closedSessions_.at(sessionId) + "（" + method + "）");
  }
  json reply = std::move(found->second);
  awaitedReplies_.erase(found);
  if (reply.contains("error")) {
    return {json(), reply["error"].value("message", reply["error"].dump())};
  }
  return {reply.value("result", json::object()), std::nullopt};
}

json DevToolsConnection::Call(const std::string& method, const json& params,
                              const std::string& sessionId) {
  Reply reply = TryCall(method, params, sessionId);
  if (reply.error) {
    throw ChromiumFailure("ブラウザへの命令 " + method + " が失敗しました: " + *reply.error);
  }
  return std::move(reply.result);
}

void DevToolsConnection::Post(const std::string& method, const json& params,
                              const std::string& sessionId, ReplyHandler onReply) {
  int id = Send(method, params, sessionId);
  // Registering after the send is early enough, because Send does not read and no reply can be
  // dispatched in between.
  if (onReply) replyHandlers_[id] = std::move(onReply);
}

// The condition is tested before each read, so one that already holds returns without blocking.
void DevToolsConnection::WaitUntil(const std::function<bool()>& done) {
  while (!done()) ReadAndDispatch();
}

void DevToolsConnection::CloseSession(const std::string& sessionId, const std::string& reason) {
  // emplace leaves an existing entry alone, so the first reason given for a session stands.
  closedSessions_.emplace(sessionId, reason);
}

std::optional<std::string> DevToolsConnection::SessionClosedReason(
    const std::string& sessionId) const {
  auto found = closedSessions_.find(sessionId);
  if (found == closedSessions_.end()) return std::nullopt;
  return found->second;
}

int DevToolsConnection::Send(const std::string& method, const json& params,
                             const std::string& sessionId) {
  if (!open_) ThrowGone(method);
  if (!sessionId.empty()) {
    if (auto reason = SessionClosedReason(sessionId)) {
      throw ChromiumFailure(*reason + "（" + method + "）");
    }
  }
  int id = nextId_++;
  json message = {{"id", id}, {"method", method}, {"params", params}};
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  // Invalid UTF-8 in a parameter becomes the replacement character; the default error handler
  // would throw.
  std::string text = message.dump(-1, ' ', false, json::error_handler_t::replace);
  // The serialized text cannot contain a zero byte itself, since JSON control characters are
  // written as escapes.
  text.push_back('\0');
  size_t sent = 0;
  while (sent < text.size()) {
    // send may accept only part of the text, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return instead of a SIGPIPE that would end the process.
    ssize_t written = send(socket_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      open_ = false;
      ThrowGone(method);
    }
    sent += static_cast<size_t>(written);
  }
  return id;
}

void DevToolsConnection::ReadAndDispatch() {
  if (!open_) ThrowGone("応答の待機");
  // One recv can bring several messages, so the buffer is searched first; blocking while a whole
  // message lies there could wait forever.
  size_t end = received_.find('\0');
  while (end == std::string::npos) {
    char buffer[65536];
    ssize_t count = recv(socket_, buffer, sizeof buffer, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      open_ = false;
      ThrowGone("応答の待機");
    }
    // The bytes held so far contain no terminator, so only the new ones are searched.
    size_t searchFrom = received_.size();
    received_.append(buffer, static_cast<size_t>(count));
    end = received_.find('\0', searchFrom);
  }
  std::string text = received_.substr(0, end);
  // The message leaves the buffer before it is dispatched, because a handler may itself wait on
  // this connection and must then read the next one.
  received_.erase(0, end + 1);
  Dispatch(text);
}

void DevToolsConnection::Dispatch(const std::string& text) {
  json message = json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) {
    throw ChromiumFailure("ブラウザから解釈できない応答が届きました: " + text.substr(0, 200));
  }
  if (!message.contains("id")) {
    onEvent_(message);
    return;
  }
  int id = message.value("id", -1);
  if (awaited_.contains(id)) {
    awaitedReplies_[id] = std::move(message);
    return;
  }
  auto handler = replyHandlers_.find(id);
  if (handler == replyHandlers_.end()) return;
  // Moved out and erased before the call: the handler may post or wait, which changes
  // replyHandlers_ and could invalidate the iterator.
  ReplyHandler onReply = std::move(handler->second);
  replyHandlers_.erase(handler);
  onReply(message);
}

void DevToolsConnection::CheckOpen(const std::string& doing) const {
  if (!open_) ThrowGone(doing);
}

void DevToolsConnection::ThrowGone(const std::string& doing) const {
  throw ChromiumFailure("ブラウザ（Chromium）が終了したため、操作できません（" + doing + "）。");
}

}  // namespace kobalist
