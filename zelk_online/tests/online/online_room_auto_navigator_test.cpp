/*
 * Checks when the navigator opens a match page for a room the client has entered. Room pushes and
 * stack changes act as triggers, and the outcome is examined after a rendered frame. The page
 * stack is simulated by flags that the callbacks read, so a test must set them before the trigger
 * and the frame.
 */
#include <gtest/gtest.h>

#include "online/online_room_auto_navigator.h"
#include "support/online_client_fixture.h"

namespace zelk::online {
namespace online_room_auto_navigator_test {

class OnlineRoomAutoNavigatorTest : public test::OnlineClientFixture {
 protected:
  // The client is the guest p1 here. Sending the same room id again stands for a repeated
  // notification about a room already entered.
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
  // The last two callbacks stay empty, since this test covers opening alone and not asking a page
  // above to leave.
  OnlineRoomAutoNavigator navigator(*client, scheduler,
                                    {.ownPageIsCurrent = [this] { return ownPageCurrent; },
                                     .openMatchPage = [this](OnlineGameClient& shown) {
                                       opened.push_back(shown.room()->roomId);
                                     },
                                     .leavePageAbove = {},
                                     .stackAtRest = {}});
  ownPageCurrent = false;
  enterRoom(channel, "room-1");
  scheduler.renderFrame();
  EXPECT_TRUE(opened.empty()) << "another page is on top";

  // The attempt made while another page was on top did not use up room-1, so its page can still
  // open now.
  ownPageCurrent = true;
  enterRoom(channel, "room-1");
  enterRoom(channel, "room-1");
  scheduler.renderFrame();
  EXPECT_EQ(opened, std::vector<std::string>{"room-1"}) << "two notifications in one frame open one page";
  enterRoom(channel, "room-1");
  scheduler.renderFrame();
  EXPECT_EQ(opened.size(), 1u);

  // Leaving and entering another room permits a new opening: one page per room, not one per
  // navigator.
  client->leaveRoom();
  enterRoom(channel, "room-2");
  scheduler.renderFrame();
  EXPECT_EQ(opened, (std::vector<std::string>{"room-1", "room-2"}));
}

// A room entered over a match of no room: the page above is asked once to leave, and the
// room's page opens once that page has gone and the stack is at rest. A page above that
// stays (a room's own page) is never asked again, and nothing opens behind it.
TEST_F(OnlineRoomAutoNavigatorTest, APageOfNoRoomAboveLeavesForTheRoomWhosePageOpensOnceItHasGone) {
  auto& channel = connectLocally();
  // These locals are declared before the navigator because its callbacks capture them by
  // reference; they are destroyed after it.
  bool pageAboveLeaves = false;
  int leaveRequests = 0;
  bool atRest = true;
  OnlineRoomAutoNavigator navigator(*client, scheduler,
                                    {.ownPageIsCurrent = [this] { return ownPageCurrent; },
                                     .openMatchPage = [this](OnlineGameClient& shown) {
                                       opened.push_back(shown.room()->roomId);
                                     },
                                     .leavePageAbove = [&] {
                                       ++leaveRequests;
                                       return pageAboveLeaves;
                                     },
                                     .stackAtRest = [&] { return atRest; }});
  ownPageCurrent = false;
  enterRoom(channel, "room-1");
  scheduler.renderFrame();
  ownPageCurrent = true;
  // The page above declined to leave, so even a stack change that brings the own page back must
  // not open room-1.
  navigator.stackChanged();
  scheduler.renderFrame();
  EXPECT_TRUE(opened.empty()) << "the page above stayed: the room is its own";

  client->leaveRoom();
  ownPageCurrent = false;
  pageAboveLeaves = true;
  // Reset so that the count covers room-2 alone; the two notifications that follow may ask only
  // once between them.
  leaveRequests = 0;
  enterRoom(channel, "room-2");
  enterRoom(channel, "room-2");
  scheduler.renderFrame();
  EXPECT_EQ(leaveRequests, 1) << "the page above is asked once";
  EXPECT_TRUE(opened.empty());
  // The page above pops: the own page is current while the popped one still goes out.
  ownPageCurrent = true;
  // Being the current page is not enough. While the popped page is still moving out, neither the
  // stack change nor another room push may open anything.
  atRest = false;
  navigator.stackChanged();
  enterRoom(channel, "room-2");
  scheduler.renderFrame();
  EXPECT_TRUE(opened.empty()) << "not while the page that left is still going";
  atRest = true;
  navigator.stackChanged();
  scheduler.renderFrame();
  EXPECT_EQ(opened, std::vector<std::string>{"room-2"});
  // A later stack change must not open the same room a second time.
  navigator.stackChanged();
  scheduler.renderFrame();
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(leaveRequests, 1);
}

}  // namespace online_room_auto_navigator_test
}  // namespace zelk::online
