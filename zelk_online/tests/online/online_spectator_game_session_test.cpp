#include <gtest/gtest.h>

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

}  // namespace online_spectator_game_session_test
}  // namespace zelk::online
