/*
 * Tests the two pieces between the online client and the game page: a host that closes the page
 * once the room is gone, and a session that passes the client's state and notifications on. The
 * close is scheduled on leftRoom and decided when the scheduler renders a frame, so the order of
 * messages and renderFrame calls is what matters here.
 */
#include <gtest/gtest.h>

#include <QPromise>

#include "online/online_game_scene_launcher.h"
#include "support/online_client_fixture.h"

namespace zelk::online {
namespace online_game_scene_launcher_test {

class OnlineGameSceneLauncher : public test::OnlineClientFixture {
 protected:
  OnlineGameSceneHost::Page page() {
    // The close callback only counts, which lets a test tell no close from one close or several.
    return {.isShown = [] { return true; }, .close = [this] { ++closes; }};
  }
  static QFuture<cards::TidewakeCardList> noCards() {
    // The promise is destroyed on return without a result, which leaves the future cancelled, so
    // no card list is ever delivered.
    QPromise<cards::TidewakeCardList> promise;
    return promise.future();
  }
  void enterRoom(test::FakeOnlineChannel& channel) {
    channel.receive(boost::json::object{
        {"type", "roomJoined"},
        {"payload", {{"playerId", "p1"}, {"room", {{"roomId", "room-1"}, {"hostPlayerId", "p1"}, {"players", boost::json::array{}}}}}}});
  }
  int closes = 0;
};

TEST_F(OnlineGameSceneLauncher, ThePageClosesAfterTheFrameOnceTheRoomIsGone) {
  auto& channel = connectLocally();
  // Created before there is a room, so the first leftRoom must not count as losing one.
  OnlineGameSceneHost host(*client, scheduler, page(), noCards);
  channel.receive(boost::json::object{{"type", "leftRoom"}, {"payload", boost::json::object{}}});
  scheduler.renderFrame();
  EXPECT_EQ(closes, 0) << "never had a room while the page listened";

  enterRoom(channel);
  EXPECT_TRUE(host.hadRoom());
  channel.receive(boost::json::object{{"type", "leftRoom"}, {"payload", boost::json::object{}}});
  // Scheduled but not carried out: the room is looked at again when the frame is done.
  EXPECT_TRUE(host.closeScheduled());
  // The room is back before the frame: the page stays.
  enterRoom(channel);
  scheduler.renderFrame();
  EXPECT_EQ(closes, 0);

  channel.receive(boost::json::object{{"type", "leftRoom"}, {"payload", boost::json::object{}}});
  scheduler.renderFrame();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(host.cardsById()) << "the page shows its progress ring until the cards are loaded";
}

TEST_F(OnlineGameSceneLauncher, TheSessionAnswersFromTheClientAndNotifiesWithIt) {
  auto& channel = connectLocally();
  OnlineGameSceneSession session(*client);
  int notified = 0;
  session.addListener([&] { ++notified; });
  enterRoom(channel);
  EXPECT_EQ(session.playerId(), "p1");
  EXPECT_EQ(session.room()->roomId, "room-1");
  // Checks for at least one, as joining a room may notify more than once.
  EXPECT_GE(notified, 1);
  channel.end();
  // With the socket gone the call does not throw to the page; the refusal is read from
  // errorMessage.
  session.chooseFirstPlayer(true);
  EXPECT_EQ(session.errorMessage(), "Not connected to an online server.");
}

}  // namespace online_game_scene_launcher_test
}  // namespace zelk::online
