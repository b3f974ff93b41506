// The relay's routing between several clients and one browser pipe, and the pipe's
// NUL framing, on messages laid out as the browser writes them.
#include "automation/chromium/relay/relay_router.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "automation/chromium/relay/nul_frames.h"

namespace kobalist::relay {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kBrowser = RelayRouter::kBrowser;

class RelayRouterTest : public ::testing::Test {
 protected:
  RelayRouterTest() {
    router_.ClientJoined(1);
    router_.ClientJoined(2);
  }

  // What the client's command put on the pipe, parsed.
  json Command(int client, const json& command) {
    RelayRouter::Deliveries out;
    EXPECT_TRUE(router_.FromClient(client, command.dump(), out));
    EXPECT_EQ(out.size(), 1u);
    if (out.size() != 1u || out[0].to != kBrowser) return json();
    return json::parse(out[0].message);
  }

  RelayRouter::Deliveries Browser(const std::string& message) {
    RelayRouter::Deliveries out;
    router_.FromBrowser(message, out);
    return out;
  }

  // Client 1 attaches to a tab; the browser names the session.
  void Attach(int client, const std::string& session) {
    const json sent = Command(client, {{"id", 7}, {"method", "Target.attachToTarget"}});
    Browser(R"({"id":)" + sent["id"].dump() + R"(,"result":{"sessionId":")" + session + R"("}})");
  }

  static std::vector<int> Destinations(const RelayRouter::Deliveries& out) {
    std::vector<int> to;
    for (const auto& delivery : out) to.push_back(delivery.to);
    return to;
  }

  RelayRouter router_;
};

TEST_F(RelayRouterTest, EachReplyGoesBackToItsClientUnderTheClientsOwnId) {
  const json first = Command(1, {{"id", 1}, {"method", "Target.getTargets"}});
  const json second = Command(2, {{"id", 1}, {"method", "Target.getTargets"}});
  ASSERT_NE(first["id"], second["id"]);

  // The browser's own layout is rewritten as text; any other is parsed.
  auto out =
      Browser(R"({"id":)" + second["id"].dump() + R"(,"result":{"html":"<p id=\"1\">x</p>"}})");
  ASSERT_THAT(Destinations(out), ElementsAre(2));
  EXPECT_EQ(out[0].message, R"({"id":1,"result":{"html":"<p id=\"1\">x</p>"}})");
  out = Browser(R"({"result":{},"id":)" + first["id"].dump() + "}");
  ASSERT_THAT(Destinations(out), ElementsAre(1));
  EXPECT_EQ(json::parse(out[0].message), json({{"id", 1}, {"result", json::object()}}));

  // A reply nobody waits for, or a second one, goes nowhere.
  EXPECT_THAT(Browser(R"({"id":)" + first["id"].dump() + R"(,"result":{}})"), IsEmpty());
}

TEST_F(RelayRouterTest, ASessionsEventsAndCommandsBelongToTheClientThatAttachedIt) {
  Attach(1, "S1");
  EXPECT_THAT(Destinations(Browser(
                  R"({"method":"Page.loadEventFired","params":{"timestamp":1},"sessionId":"S1"})")),
              ElementsAre(1));
  EXPECT_THAT(
      Destinations(Browser(
          R"({"method":"Target.targetCreated","params":{"targetInfo":{"sessionId":"S1"}}})")),
      ElementsAre(1, 2));
  EXPECT_THAT(Browser(R"({"method":"Page.loadEventFired","params":{},"sessionId":"unknown"})"),
              IsEmpty());

  // Another client's command on the session is answered as for a session that never was.
  RelayRouter::Deliveries out;
  ASSERT_TRUE(router_.FromClient(2, R"({"id":4,"method":"Page.enable","sessionId":"S1"})", out));
  ASSERT_THAT(Destinations(out), ElementsAre(2));
  EXPECT_EQ(json::parse(out[0].message)["id"], 4);
  EXPECT_TRUE(json::parse(out[0].message).contains("error"));

  // Sessions that the session's auto-attach brings are the same client's; a detached one
  // is no one's.
  EXPECT_THAT(
      Destinations(Browser(
          R"({"method":"Target.attachedToTarget","params":{"sessionId":"C1","targetInfo":{}},"sessionId":"S1"})")),
      ElementsAre(1));
  EXPECT_THAT(Destinations(
                  Browser(R"({"method":"Runtime.consoleAPICalled","params":{},"sessionId":"C1"})")),
              ElementsAre(1));
  EXPECT_THAT(
      Destinations(Browser(
          R"({"method":"Target.detachedFromTarget","params":{"sessionId":"S1","targetId":"T"}})")),
      ElementsAre(1));
  EXPECT_THAT(Browser(R"({"method":"Page.loadEventFired","params":{},"sessionId":"S1"})"),
              IsEmpty());
}

TEST_F(RelayRouterTest, AClientThatLeavesHasItsSessionsDetachedAndItsRepliesDropped) {
  Attach(1, "S1");
  const json owed = Command(1, {{"id", 2}, {"method", "Runtime.evaluate"}, {"sessionId", "S1"}});
  const json attaching = Command(1, {{"id", 3}, {"method", "Target.attachToTarget"}});

  RelayRouter::Deliveries out;
  router_.ClientLeft(1, out);
  ASSERT_THAT(Destinations(out), ElementsAre(kBrowser));
  const json detach = json::parse(out[0].message);
  EXPECT_EQ(detach["method"], "Target.detachFromTarget");
  EXPECT_EQ(detach["params"]["sessionId"], "S1");

  EXPECT_THAT(Browser(R"({"id":)" + owed["id"].dump() + R"(,"result":{}})"), IsEmpty());
  EXPECT_THAT(Browser(R"({"id":)" + detach["id"].dump() + R"(,"result":{}})"), IsEmpty());
  EXPECT_THAT(Browser(R"({"method":"Page.loadEventFired","params":{},"sessionId":"S1"})"),
              IsEmpty());
  // The attach that was under way ends in a session no one holds: detached at once.
  out = Browser(R"({"id":)" + attaching["id"].dump() + R"(,"result":{"sessionId":"S2"}})");
  ASSERT_THAT(Destinations(out), ElementsAre(kBrowser));
  EXPECT_EQ(json::parse(out[0].message)["params"]["sessionId"], "S2");
  // The browser's own events reach the clients still there.
  EXPECT_THAT(
      Destinations(Browser(R"({"method":"Target.targetDestroyed","params":{"targetId":"T"}})")),
      ElementsAre(2));
}

TEST_F(RelayRouterTest, WhatIsNoCommandIsRefusedAndNothingIsSent) {
  for (const char* message :
       {"not json", "[1]", R"({"method":"Page.enable"})", R"({"id":"1","method":"Page.enable"})",
        R"({"id":1.5,"method":"X"})", R"({"id":1})", R"({"id":1,"method":2})", ""}) {
    RelayRouter::Deliveries out;
    EXPECT_FALSE(router_.FromClient(1, message, out)) << message;
    EXPECT_THAT(out, IsEmpty()) << message;
  }
}

TEST(NulFrameReaderTest, MessagesComeWholeHoweverTheBytesArrive) {
  const std::string stream = std::string("{\"a\":1}") + '\0' + "{}" + '\0' + '\0' + "{\"b\":\"" +
                             std::string(100000, 'x') + "\"}" + '\0' + "{\"partial";
  for (size_t piece : {size_t{1}, size_t{3}, size_t{4096}, stream.size()}) {
    NulFrameReader reader;
    std::vector<std::string> messages;
    for (size_t at = 0; at < stream.size(); at += piece) {
      reader.Append(stream.data() + at, std::min(piece, stream.size() - at));
      while (auto message = reader.Next()) messages.emplace_back(*message);
    }
    ASSERT_EQ(messages.size(), 4u) << piece;
    EXPECT_EQ(messages[0], "{\"a\":1}");
    EXPECT_EQ(messages[1], "{}");
    EXPECT_EQ(messages[2], "");
    EXPECT_EQ(messages[3].size(), 100008u);
  }
}

}  // namespace
}  // namespace kobalist::relay
