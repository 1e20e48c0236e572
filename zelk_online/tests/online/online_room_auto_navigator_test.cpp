#include <gtest/gtest.h>

#include "online/online_room_auto_navigator.h"
#include "support/online_client_fixture.h"

namespace zelk::online {
namespace online_room_auto_navigator_test {

class OnlineRoomAutoNavigatorTest : public test::OnlineClientFixture {
 protected:
  void enterRoom(test::FakeOnlineChannel& channel, const std::string& roomId) {
    channel.receive(boost::json::object{
        {"type", "roomJoined"},
        {"payload", {{"playerId", "p1"}, {"room", {{"roomId", roomId}, {"hostPlayerId", "p2"}, {"guestPlayerId", "p1"}, {"players", boost::json::array{}}}}}}});
  }

  bool ownPageCurrent = true;
  std::vector<std::string> opened;
};

TEST_F(OnlineRoomAutoNavigatorTest, OpensTheMatchPageOncePerRoomAndOnlyOnItsOwnPage) {
  auto& channel = connectLocally();
  OnlineRoomAutoNavigator navigator(*client, scheduler,
                                    {.ownPageIsCurrent = [this] { return ownPageCurrent; },
                                     .openMatchPage = [this](OnlineGameClient& shown) {
                                       opened.push_back(shown.room()->roomId);
                                     }});
  ownPageCurrent = false;
  enterRoom(channel, "room-1");
  scheduler.renderFrame();
  EXPECT_TRUE(opened.empty()) << "another page is on top";

  ownPageCurrent = true;
  enterRoom(channel, "room-1");
  enterRoom(channel, "room-1");
  scheduler.renderFrame();
  EXPECT_EQ(opened, std::vector<std::string>{"room-1"}) << "two notifications in one frame open one page";
  enterRoom(channel, "room-1");
  scheduler.renderFrame();
  EXPECT_EQ(opened.size(), 1u);

  client->leaveRoom();
  enterRoom(channel, "room-2");
  scheduler.renderFrame();
  EXPECT_EQ(opened, (std::vector<std::string>{"room-1", "room-2"}));
}

}  // namespace online_room_auto_navigator_test
}  // namespace zelk::online
