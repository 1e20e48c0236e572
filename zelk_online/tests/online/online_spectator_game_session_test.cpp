#include <gtest/gtest.h>

#include <memory>

#include "online/online_spectator_game_scene_launcher.h"
#include "support/online_client_fixture.h"

namespace zelk::online {
namespace online_spectator_game_session_test {

class OnlineSpectatorGameSessionTest : public test::OnlineClientFixture {};

TEST_F(OnlineSpectatorGameSessionTest, FollowsTheWatchedMatchUntilDisposed) {
  auto& channel = connectLocally();
  OnlineSpectatorGameSceneHost host(*client);
  auto& session = host.session();
  int notified = 0;
  session.addListener([&] { ++notified; });
  channel.receive(boost::json::object{
      {"type", "spectatorJoined"},
      {"payload", {{"room", {{"roomId", "room-9"}, {"hostPlayerId", "p1"}, {"players", boost::json::array{}}}}, {"playerId", "p1"}}}});
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(session.isSpectatorSession());
  EXPECT_EQ(session.room()->roomId, "room-9");
  EXPECT_EQ(session.playerId(), "p1");
  EXPECT_TRUE(session.canRequestSpectatedHand());
  EXPECT_THROW(session.submitAction(engine::GameAction{.type = engine::GameActionType::endTurn, .playerId = "p1"}), StateError);

  session.requestSpectatedHandView();
  EXPECT_EQ(channel.lastSent().type, "requestSpectatorHandView");
  EXPECT_FALSE(session.canRequestSpectatedHand()) << "a request is pending";

  host.dispose();
  EXPECT_EQ(channel.lastSent().type, "leaveSpectating");
  EXPECT_TRUE(session.isDisposed());
  const auto before = notified;
  channel.receive(boost::json::object{{"type", "spectatorLeft"}, {"payload", boost::json::object{}}});
  EXPECT_EQ(notified, before);
}

boost::json::object watched(const char* type, const char* roomId, const char* status,
                           std::optional<std::string> requestId = std::nullopt) {
  boost::json::object envelope{
      {"type", type},
      {"payload",
       {{"room", {{"roomId", roomId}, {"hostPlayerId", "p1"}, {"players", boost::json::array{}}}},
        {"playerId", "p1"},
        {"status", status}}}};
  if (requestId) envelope["requestId"] = *requestId;
  return envelope;
}

// The server ends a watching when the players leave the room: the watcher keeps what it
// last saw until the page goes, and a page gone late leaves no watching begun since.
TEST_F(OnlineSpectatorGameSessionTest, KeepsAnEndedWatchingAndLeavesOnlyItsOwn) {
  auto& channel = connectLocally();
  auto first = std::make_unique<OnlineSpectatorGameSceneHost>(*client);
  channel.receive(watched("spectatorJoined", "room-1", "first"));
  channel.receive(boost::json::object{{"type", "spectatorLeft"}, {"payload", {{"message", "The players left the room."}}}});
  ASSERT_TRUE(first->session().room().has_value()) << "the ended watching is still shown";
  EXPECT_EQ(first->session().room()->roomId, "room-1");
  channel.receive(watched("spectatorSnapshot", "room-1", "last"));
  EXPECT_TRUE(client->spectatingEnded());
  const auto sent = channel.sentEnvelopes().size();

  // A second watching begins before the first page has gone: that page's going ends nothing.
  channel.receive(watched("spectatorJoined", "room-2", "second"));
  first->dispose();
  EXPECT_EQ(channel.sentEnvelopes().size(), sent) << "nothing is asked of the server";
  ASSERT_TRUE(client->spectatorRoom().has_value());
  EXPECT_EQ(client->spectatorRoom()->roomId, "room-2");
  EXPECT_FALSE(client->spectatingEnded());
  // A late snapshot of the room watched before changes nothing.
  channel.receive(watched("spectatorSnapshot", "room-1", "stale"));
  EXPECT_EQ(client->spectatorRoom()->roomId, "room-2");

  // The second page leaves its own watching; a snapshot after that begins none.
  OnlineSpectatorGameSceneHost second(*client);
  second.dispose();
  EXPECT_EQ(channel.lastSent().type, "leaveSpectating");
  channel.receive(boost::json::object{{"type", "spectatorLeft"}, {"payload", boost::json::object{}},
                                      {"requestId", *channel.lastSent().requestId}});
  EXPECT_FALSE(client->spectatorRoom().has_value());
  channel.receive(watched("spectatorSnapshot", "room-2", "late"));
  EXPECT_FALSE(client->spectatorRoom().has_value());
}

}  // namespace online_spectator_game_session_test
}  // namespace zelk::online
