/*
 * Numbers each command, writes it as JSON ended by a NUL, and reads only while a caller waits:
 * WaitUntil has ReadAndDispatch take one message at a time until its condition holds. Dispatch
 * keeps an awaited reply in awaitedReplies_, gives a posted command's reply to its handler and a
 * wanted event to onEvent_, all on the waiting caller's thread. Nothing here locks, so a
 * connection must not be used from two threads at once. A session closed by an event handler ends
 * the wait for its replies, since the condition is checked again after each message.
 */
#include "automation/chromium/devtools/devtools_connection.h"

#include <algorithm>
#include <cstring>

#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/chromium_texts.h"
#include "automation/chromium/devtools/lone_surrogates.h"

namespace kobalist {

using nlohmann::json;

DevToolsConnection::DevToolsConnection(std::unique_ptr<ByteStream> stream,
                                       std::set<std::string, std::less<>> handledEvents,
                                       EventHandler onEvent, DevToolsBounds bounds)
    : stream_(std::move(stream)),
      handledEvents_(std::move(handledEvents)),
      onEvent_(std::move(onEvent)),
      bounds_(bounds) {}

DevToolsConnection::Reply DevToolsConnection::TryCall(const std::string& method, const json& params,
                                                      const std::string& sessionId,
                                                      std::optional<Bound> bound) {
  const int id = Send(method, params, sessionId);
  // Registering the id after sending loses nothing: Send does not read, so the reply cannot be
  // dispatched before AwaitReplies has marked it as awaited.
  AwaitReplies({id}, method, sessionId, bound.value_or(bounds_.reply));
  return TakeReply(id);
}

json DevToolsConnection::Call(const std::string& method, const json& params,
                              const std::string& sessionId) {
  Reply reply = TryCall(method, params, sessionId);
  if (reply.error) {
    throw ChromiumFailure(FailureKind::kCallFailed, chromium_texts::CommandFailed(method),
                          *reply.error);
  }
  // The move is spelled out because a member of a local, unlike the local itself, would be copied
  // on return.
  return std::move(reply.result);
}

// Needs at least one command, as the last one's method names the wait. The bound covers the whole
// batch, not each command.
std::vector<json> DevToolsConnection::CallAll(const std::vector<Command>& commands,
                                              const std::string& sessionId,
                                              std::optional<Bound> bound) {
  std::vector<int> ids;
  ids.reserve(commands.size());
  for (const Command& command : commands) {
    ids.push_back(Send(command.method, command.params, sessionId));
  }
  AwaitReplies(ids, commands.back().method, sessionId, bound.value_or(bounds_.reply));
  // Every reply is taken before an error throws, so that none stays behind.
  std::vector<Reply> replies;
  replies.reserve(ids.size());
  for (const int id : ids) replies.push_back(TakeReply(id));
  std::vector<json> results;
  results.reserve(replies.size());
  for (size_t i = 0; i < replies.size(); ++i) {
    if (replies[i].error) {
      throw ChromiumFailure(FailureKind::kCallFailed,
                            chromium_texts::CommandFailed(commands[i].method), *replies[i].error);
    }
    results.push_back(std::move(replies[i].result));
  }
  return results;
}

void DevToolsConnection::AwaitReplies(const std::vector<int>& ids, const std::string& method,
                                      const std::string& sessionId, Bound bound) {
  // Dispatch keeps only replies whose ids are in this set, so they go in before the first read.
  // They come out again however the wait ends; a reply that arrives later then finds neither a
  // waiter nor a handler and is dropped.
  awaited_.insert(ids.begin(), ids.end());
  const auto forget = [&] {
    for (const int id : ids) awaited_.erase(id);
  };
  // Commands to the browser itself carry an empty session id, and no session's closing ends their
  // wait.
  const auto closed = [&] { return !sessionId.empty() && closedSessions_.contains(sessionId); };
  try {
    WaitUntil(
        [&] {
          return closed() || std::all_of(ids.begin(), ids.end(),
                                         [&](int id) { return awaitedReplies_.contains(id); });
        },
        bound, method);
  } catch (...) {
    forget();
    throw;
  }
  forget();
  // Replies that are all here count even if the session has closed meanwhile. If one is missing,
  // the wait can only have ended because closed() held, so at() below finds the reason.
  if (!std::all_of(ids.begin(), ids.end(), [&](int id) { return awaitedReplies_.contains(id); })) {
    for (const int id : ids) awaitedReplies_.erase(id);
    throw ChromiumFailure(FailureKind::kWindowClosed,
                          chromium_texts::ClosedAt(closedSessions_.at(sessionId), method));
  }
}

// Only for an id that AwaitReplies has returned for: the entry is used without a check, and taking
// it removes it.
DevToolsConnection::Reply DevToolsConnection::TakeReply(int id) {
  auto found = awaitedReplies_.find(id);
  json reply = std::move(found->second);
  awaitedReplies_.erase(found);
  if (reply.contains("error")) {
    // An error object without a message is shown as its whole JSON text.
    return {json(), reply["error"].value("message", reply["error"].dump())};
  }
  auto result = reply.find("result");
  if (result == reply.end()) return {json::object(), std::nullopt};
  return {std::move(*result), std::nullopt};
}

void DevToolsConnection::Post(const std::string& method, const json& params,
                              const std::string& sessionId, ReplyHandler onReply) {
  int id = Send(method, params, sessionId);
  // Storing the handler after sending is early enough, because the reply can only be dispatched by
  // a later read.
  if (onReply) replyHandlers_[id] = std::move(onReply);
}

void DevToolsConnection::WaitUntil(const std::function<bool()>& done, Bound bound,
                                   const std::string& awaited) {
  // Fixed once for the whole wait, so messages about other things do not extend it. It is
  // consulted only when no whole message is in the buffer; those already received are still
  // dispatched.
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (!ReadAndDispatch(deadline)) {
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(bound).count();
      throw ChromiumFailure(FailureKind::kApplicationUnavailable,
                            chromium_texts::NoAnswerWithin(awaited, seconds));
    }
  }
}

void DevToolsConnection::CloseSession(const std::string& sessionId, const std::string& reason) {
  // emplace keeps an existing entry, so the first reason given stands until ReopenSession removes
  // it.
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
  // Checked before the session, so that a browser that is gone is reported as such and not as a
  // closed window.
  if (!open_) ThrowGone(method);
  if (!sessionId.empty()) {
    if (auto reason = SessionClosedReason(sessionId)) {
      throw ChromiumFailure(FailureKind::kWindowClosed, chromium_texts::ClosedAt(*reason, method));
    }
  }
  int id = nextId_++;
  json message = {{"id", id}, {"method", method}, {"params", params}};
  if (!sessionId.empty()) message["sessionId"] = sessionId;
  // Text that is not valid UTF-8 gets replacement characters here; the default handler would throw
  // instead.
  std::string text = message.dump(-1, ' ', false, json::error_handler_t::replace);
  // The terminator cannot occur earlier in the text, since JSON writes a NUL inside a string as an
  // escape.
  text.push_back('\0');
  ++traffic_.messagesSent;
  traffic_.bytesSent += text.size();
  if (!stream_->WriteAll(text)) {
    Close();
    ThrowGone(method);
  }
  return id;
}

bool DevToolsConnection::ReadAndDispatch(std::chrono::steady_clock::time_point deadline) {
  if (!open_) ThrowGone(chromium_texts::kAwaitingReply);
  for (;;) {
    // Fetched anew in each round, because MakeRoomToReceive may have moved the bytes or
    // reallocated the buffer.
    const char* data = buffer_.data();
    const void* nul = std::memchr(data + scanned_, '\0', received_ - scanned_);
    if (nul != nullptr) {
      size_t end = static_cast<const char*>(nul) - data;
      std::string_view text(data + dispatched_, end - dispatched_);
      // Moved past the message before Dispatch runs: should that throw, the next read goes on with
      // the following message instead of meeting the same one again.
      dispatched_ = scanned_ = end + 1;
      ++traffic_.messagesReceived;
      Dispatch(text);
      return true;
    }
    // What has been searched holds no NUL, so the next round looks only at new bytes, however many
    // reads a long message takes.
    scanned_ = received_;
    MakeRoomToReceive();
    // Never negative: once the deadline has passed, a last read with no waiting still picks up
    // bytes that have already arrived.
    const auto left =
        std::max(std::chrono::duration_cast<Bound>(deadline - std::chrono::steady_clock::now()),
                 Bound::zero());
    const std::optional<size_t> read =
        stream_->ReadSome(buffer_.data() + received_, buffer_.size() - received_, left);
    if (!read) return false;
    const size_t count = *read;
    if (count == 0) {
      Close();
      ThrowGone(chromium_texts::kAwaitingReply);
    }
    received_ += count;
    traffic_.bytesReceived += count;
  }
}

void DevToolsConnection::MakeRoomToReceive() {
  // Messages are read straight into the buffer, in blocks as large as its free end; the
  // part of a message already read moves to the front only when the end is full.
  if (dispatched_ == received_) dispatched_ = scanned_ = received_ = 0;
  // At least one byte must be free on return, as a read of size 0 would give 0 and pass for a
  // closed browser.
  if (received_ < buffer_.size()) return;
  if (dispatched_ > 0) {
    // With 262144 bytes received and 200000 dispatched, the remaining 62144 move to the front and
    // all three offsets drop by 200000.
    std::memmove(buffer_.data(), buffer_.data() + dispatched_, received_ - dispatched_);
    received_ -= dispatched_;
    scanned_ -= dispatched_;
    dispatched_ = 0;
  } else {
    // Reached only when a single unfinished message fills the whole buffer: 256 KiB becomes 512
    // KiB. It does not shrink again.
    buffer_.resize(buffer_.size() * 2);
  }
}

bool DevToolsConnection::MayBeHandled(std::string_view text) const {
  // The browser writes an event's method first; any other layout is parsed in full.
  constexpr std::string_view kOpening = "{\"method\":\"";
  // A reply opening with its id goes on to the parser. A needless true costs only a parse, since
  // Dispatch checks the event's name again; a wrong false would lose a message.
  if (!text.starts_with(kOpening)) return true;
  size_t end = text.find('"', kOpening.size());
  if (end == std::string_view::npos) return true;
  return handledEvents_.contains(text.substr(kOpening.size(), end - kOpening.size()));
}

void DevToolsConnection::Dispatch(std::string_view text) {
  if (!MayBeHandled(text)) return;
  ++traffic_.messagesParsed;
  // Parsing without exceptions marks bad input as discarded, which leaves room for the second try
  // below.
  json message = json::parse(text, nullptr, false);
  if (message.is_discarded()) {
    // Rare enough to parse twice: only a page text with an unpaired surrogate does it.
    if (auto replaced = ReplaceLoneSurrogateEscapes(text)) {
      message = json::parse(*replaced, nullptr, false);
    }
  }
  if (message.is_discarded() || !message.is_object()) {
    throw ChromiumFailure(FailureKind::kCallFailed, chromium_texts::kAnswerNotUnderstood,
                          std::string(text.substr(0, 200)));
  }
  if (!message.contains("id")) {
    auto method = message.find("method");
    if (method != message.end() && method->is_string() &&
        handledEvents_.contains(method->get_ref<const std::string&>())) {
      onEvent_(message);
    }
    return;
  }
  int id = message.value("id", -1);
  if (awaited_.contains(id)) {
    awaitedReplies_[id] = std::move(message);
    return;
  }
  auto handler = replyHandlers_.find(id);
  if (handler == replyHandlers_.end()) return;
  // Taken out of the map before it runs, so that it runs once even if it throws, and may itself
  // Post and add new handlers.
  ReplyHandler onReply = std::move(handler->second);
  replyHandlers_.erase(handler);
  onReply(message);
}

void DevToolsConnection::CheckOpen(const std::string& doing) const {
  if (!open_) ThrowGone(doing);
}

void DevToolsConnection::ThrowGone(const std::string& doing) const {
  throw ChromiumFailure(FailureKind::kApplicationGone,
                        chromium_texts::BrowserEnded(browserName_, doing));
}

}  // namespace kobalist
