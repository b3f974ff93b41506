#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "automation/chromium/devtools/byte_stream.h"
#include "automation/chromium/devtools/devtools_bounds.h"

namespace kobalist {

// The DevTools protocol over a browser's pipe: NUL-separated JSON messages on one byte stream.
// Everything blocks on the stream; nothing polls or sleeps. Once the browser has closed
// the pipe every call fails at once; a wait that hears nothing within its bound fails as
// the browser not answering.
class DevToolsConnection {
 public:
  // What has crossed the pipe so far, for measuring.
  struct Traffic {
    size_t messagesSent = 0;
    size_t bytesSent = 0;
    size_t messagesReceived = 0;
    size_t bytesReceived = 0;
    // Received messages parsed as JSON; the others were events dropped unread.
    size_t messagesParsed = 0;
  };
  using EventHandler = std::function<void(const nlohmann::json& event)>;
  using ReplyHandler = std::function<void(const nlohmann::json& reply)>;

  // The outcome of a command: its result, or the browser's error message.
  struct Reply {
    nlohmann::json result;
    std::optional<std::string> error;
  };
  struct Command {
    std::string method;
    nlohmann::json params = nlohmann::json::object();
  };

  // onEvent sees the events named in handledEvents, in the order the browser sent them; the
  // others are dropped, most of them before parsing. It may Post, never Call.
  using Bound = std::chrono::milliseconds;

  DevToolsConnection(std::unique_ptr<ByteStream> stream,
                     std::set<std::string, std::less<>> handledEvents, EventHandler onEvent,
                     DevToolsBounds bounds = {});

  const DevToolsBounds& bounds() const { return bounds_; }
  // The browser's name for failure texts ("Microsoft Edge"); unnamed until set.
  void SetBrowserName(std::string name) { browserName_ = std::move(name); }

  // Sends the command and blocks until its reply, for at most bound (by default the reply
  // bound). Throws OperationFailure when the browser is gone, the session was closed before
  // the reply came, or the bound passed.
  Reply TryCall(const std::string& method, const nlohmann::json& params = nlohmann::json::object(),
                const std::string& sessionId = {}, std::optional<Bound> bound = std::nullopt);
  // As TryCall, and an error reply also throws OperationFailure.
  nlohmann::json Call(const std::string& method,
                      const nlohmann::json& params = nlohmann::json::object(),
                      const std::string& sessionId = {});
  // Sends the commands one after the other without waiting in between, then blocks until
  // all have replied: one wait for the browser instead of one per command. Their results in
  // the commands' order; as Call, the first error reply throws.
  std::vector<nlohmann::json> CallAll(const std::vector<Command>& commands,
                                      const std::string& sessionId = {},
                                      std::optional<Bound> bound = std::nullopt);
  // Sends the command without waiting; onReply, when given, runs as its reply arrives
  // during a later wait.
  void Post(const std::string& method, const nlohmann::json& params,
            const std::string& sessionId = {}, ReplyHandler onReply = {});
  // Reads and dispatches messages until done() holds. Throws OperationFailure when the
  // browser goes away first, or when nothing has come for bound, naming what was awaited.
  void WaitUntil(const std::function<bool()>& done, Bound bound, const std::string& awaited);

  // Commands of a closed session fail at once; a pending TryCall on it is abandoned.
  void CloseSession(const std::string& sessionId, const std::string& reason);
  // A closed session that works again (a crashed tab reloaded).
  void ReopenSession(const std::string& sessionId) { closedSessions_.erase(sessionId); }
  std::optional<std::string> SessionClosedReason(const std::string& sessionId) const;
  bool IsOpen() const { return open_; }
  const Traffic& traffic() const { return traffic_; }
  // Throws OperationFailure, naming what was being done, when the browser is gone.
  void CheckOpen(const std::string& doing) const;
  // Closes the stream; from now on every call fails as if the browser had gone.
  void Close() {
    open_ = false;
    stream_.reset();
  }

 private:
  static constexpr size_t kReceiveBlock = size_t{256} * 1024;

  int Send(const std::string& method, const nlohmann::json& params, const std::string& sessionId);
  // Blocks until the reply of every id has come; the method is named when the session
  // closes first.
  void AwaitReplies(const std::vector<int>& ids, const std::string& method,
                    const std::string& sessionId, Bound bound);
  Reply TakeReply(int id);
  // Dispatches one message, reading until one is whole; false when the deadline passed
  // with no byte come.
  bool ReadAndDispatch(std::chrono::steady_clock::time_point deadline);
  void MakeRoomToReceive();
  void Dispatch(std::string_view text);
  // False for an event the program does not handle, told from the message's opening.
  bool MayBeHandled(std::string_view text) const;
  [[noreturn]] void ThrowGone(const std::string& doing) const;

  std::unique_ptr<ByteStream> stream_;
  std::set<std::string, std::less<>> handledEvents_;
  EventHandler onEvent_;
  DevToolsBounds bounds_;
  std::string browserName_;
  bool open_ = true;
  int nextId_ = 1;
  // Received bytes: [0, dispatched_) dispatched, [dispatched_, received_) still to come,
  // searched for the end of a message up to scanned_.
  std::vector<char> buffer_ = std::vector<char>(kReceiveBlock);
  size_t dispatched_ = 0;
  size_t scanned_ = 0;
  size_t received_ = 0;
  Traffic traffic_;
  std::map<int, ReplyHandler> replyHandlers_;
  std::map<int, nlohmann::json> awaitedReplies_;
  std::set<int> awaited_;
  std::map<std::string, std::string> closedSessions_;
};

}  // namespace kobalist
