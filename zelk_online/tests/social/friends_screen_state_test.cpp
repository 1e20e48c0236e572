/*
 * Checks the state of the whole friends page: which friend is selected, how the list is named and
 * ordered, requests, portraits, the first-content signal and the picture loading rate. Each test
 * builds its own World and then a FriendsScreenState from its services, with no shared fixture,
 * because several need the world prepared before the constructor runs. Changes to world.social are
 * announced with handleClientChanged(), and work the state puts off happens when world.clock
 * renders a frame. Requests are read from world.sent, and held futures let a test choose when, or
 * for which client, an answer arrives.
 */
#include <gtest/gtest.h>

#include "home/home_screen.h"
#include "social/friends_screen_state.h"
#include "support/friends_screen_world.h"

#include <QVariantMap>

namespace zelk::online::social {
namespace friends_screen_state_test {

using namespace std::chrono_literals;

using test::friendNamed;

using World = test::FriendsScreenWorld;

// Uses the shown name, which for a friend with a nickname holds both, as in "Aaron (Zed)".
QStringList rowNames(const FriendsScreenState& state) {
  QStringList names;
  for (const auto& row : state.friendRows()) names.push_back(row.toMap().value("displayName").toString());
  return names;
}

TEST(FriendsScreenState, SelectsTheFirstFriendAndMovesOnWhenTheSelectedOneIsRemoved) {
  World world;
  auto ada = friendNamed("ada", "Ada");
  ada.lastMessageAtUtc = protocol::UtcDateTime{10min};
  // Bo comes first in the data, but Ada has a message time and is listed first. The selection
  // follows the list and is already made when the constructor returns.
  world.social.friends = {friendNamed("bo", "Bo", 2), ada};
  FriendsScreenState state(world.services());
  EXPECT_EQ(state.selectedFriendId(), std::optional<std::string>("ada"));

  state.selectFriend("bo");
  world.clock.renderFrame();
  EXPECT_EQ(world.sent, (std::vector<std::string>{"read bo"}));
  world.social.friends = {ada};
  // Something unread on Ada makes the later change of selection send a read request, which shows
  // that an automatic selection marks messages read as well.
  world.social.friends[0].unreadCount = 1;
  state.handleClientChanged();
  // The selection follows after the frame, and the new friend's messages are read.
  EXPECT_EQ(state.selectedFriendId(), std::optional<std::string>("bo"));
  world.clock.renderFrame();
  EXPECT_EQ(state.selectedFriendId(), std::optional<std::string>("ada"));
  // Two frames are needed: the first moves the selection to Ada, the second sends the read
  // request.
  world.clock.renderFrame();
  EXPECT_EQ(world.sent.back(), "read ada");

  world.social.friends = {};
  state.handleClientChanged();
  world.clock.renderFrame();
  // With nobody left to move on to, the selection becomes empty instead of keeping the removed
  // friend's id.
  EXPECT_EQ(state.selectedFriendId(), std::nullopt);
  EXPECT_EQ(state.emptyListText(), QStringLiteral("No friends yet."));
}

TEST(FriendsScreenState, UnreadModeWithNothingUnreadKeepsTheSelectionAndSaysSo) {
  World world;
  world.social.friends = {friendNamed("ada", "Ada"), friendNamed("bo", "Bo")};
  FriendsScreenState state(world.services());
  state.selectFriend("bo");
  state.setSortModeText("unread");
  state.handleClientChanged();
  world.social.friends[0].online = true;  // a new social state while in mode unread
  state.handleClientChanged();
  world.clock.renderFrame();
  // Bo is not in the filtered list, which is empty, but is still a friend. An empty filter result
  // must not count as a removal, or the open conversation would be lost.
  EXPECT_EQ(state.selectedFriendId(), std::optional<std::string>("bo"));
  EXPECT_TRUE(state.friendRows().isEmpty());
  EXPECT_EQ(state.emptyListText(), QStringLiteral("No unread conversations."));
  state.setSortModeText("recent");
  // The empty list has a text for each cause: no friends, nothing unread, or, as here, a search
  // that matches nobody.
  state.setSearchText("  ZZ ");
  EXPECT_EQ(state.emptyListText(), QStringLiteral("No friends found."));
}

TEST(FriendsScreenState, ANicknameChangesTheNameAndThePlaceOfAFriendAndRemovalClearsIt) {
  World world;
  world.social.friends = {friendNamed("ada", "Ada"), friendNamed("zed", "Zed")};
  FriendsScreenState state(world.services());
  EXPECT_EQ(rowNames(state), (QStringList{"Ada", "Zed"}));
  state.renameFriend("zed", "  Aaron ");
  // The outer spaces are gone and the order follows the new name, so Zed moves ahead of Ada.
  EXPECT_EQ(rowNames(state), (QStringList{"Aaron (Zed)", "Ada"}));
  // The key joins the player's account id and the friend's, so nicknames are kept apart for each
  // account.
  EXPECT_EQ(world.nicknames.at("me::zed"), QStringLiteral("Aaron"));
  // A name of blanks only takes the nickname away and the old name and place return.
  state.renameFriend("zed", "   ");
  EXPECT_EQ(rowNames(state), (QStringList{"Ada", "Zed"}));

  state.renameFriend("zed", QString(45, QLatin1Char('n')));
  // 45 characters are cut to the limit instead of being refused.
  EXPECT_EQ(world.nicknames.at("me::zed").size(), friendNicknameMaximumLength);
  world.failActions = true;
  state.removeFriend("zed");
  EXPECT_TRUE(world.nicknames.contains("me::zed")) << "a failed removal keeps the nickname";
  EXPECT_EQ(state.refusal(), QStringLiteral("Refused.")) << "the page says why";
  EXPECT_TRUE(world.errors.isEmpty());
  world.failActions = false;
  state.removeFriend("zed");
  EXPECT_FALSE(world.nicknames.contains("me::zed"));
  // The refused attempt and the successful one are both logged; the nickname goes only after the
  // second.
  EXPECT_EQ(world.sent, (std::vector<std::string>{"remove zed", "remove zed"}));
}

TEST(FriendsScreenState, RunsOneActionAtATimeAndReportsFailuresOnlyWhileMounted) {
  World world;
  world.social.incomingRequests = {{.requestId = "r1", .fromUsername = "Ada"}};
  world.social.outgoingRequests = {{.requestId = "r2", .toUsername = "Bo"}};
  auto state = std::make_unique<FriendsScreenState>(world.services());
  const auto requests = state->requestsSnapshot();
  // Incoming requests come before outgoing ones, and each row shows the other player's name: the
  // sender of r1, the receiver of r2.
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0].toMap().value("username"), QStringLiteral("Ada"));
  EXPECT_TRUE(requests[0].toMap().value("incoming").toBool());
  EXPECT_FALSE(requests[1].toMap().value("incoming").toBool());

  state->sendFriendRequest("   ");
  EXPECT_TRUE(world.sent.empty());
  EXPECT_EQ(state->addFriendRefusal(), QStringLiteral("Username is required.")) << "the dialog says why";

  // Holding the answer keeps the page busy, so that a second action can be tried in the meantime.
  world.heldAction.emplace();
  state->respondFriendRequest("r1", true);
  EXPECT_TRUE(state->busy());
  state->sendFriendRequest(" rook ");
  EXPECT_EQ(world.sent, (std::vector<std::string>{"accept r1"})) << "a second action while busy is dropped";
  world.heldAction->resolve();
  EXPECT_FALSE(state->busy());
  world.heldAction.reset();
  // The dropped request has to be made again by hand once the page is free. With the slot emptied
  // it is answered at once, so the dialog's text can be checked directly.
  state->sendFriendRequest(" rook ");
  EXPECT_EQ(world.sent.back(), "request rook");
  EXPECT_TRUE(state->addFriendRefusal().isEmpty());
  EXPECT_EQ(state->addFriendSent(), QStringLiteral("Friend request sent to rook.")) << "the dialog says it was sent";
  state->forgetAddFriendAnswer();
  EXPECT_TRUE(state->addFriendSent().isEmpty());

  world.heldAction.emplace();
  state->respondFriendRequest("r1", false);
  // The copy lets the test answer after state.reset() has destroyed the page, so the late failure
  // must not reach the destroyed object or the error report.
  auto held = *world.heldAction;
  state.reset();
  held.reject(std::make_exception_ptr(std::runtime_error("Late.")));
  EXPECT_TRUE(world.errors.isEmpty()) << "an answer after the page is gone is dropped";
}

TEST(FriendsScreenState, FetchesEachPortraitOncePerClientAndDropsAnswersForAnEarlierClient) {
  World world;
  world.social.friends = {friendNamed("ada", "Ada"), friendNamed("bo", "Bo")};
  FriendsScreenState state(world.services());
  state.loadFriendPortrait("ada");
  // The first request for Ada is still unanswered, so this one is not sent; a portrait counts as
  // asked for from the first call.
  state.loadFriendPortrait("ada");
  state.loadFriendPortrait("bo");
  EXPECT_EQ(world.sent, (std::vector<std::string>{"profile ada", "profile bo"}));
  // Keeps the address of the map, not a copy, so that a replacement can be told from a change in
  // place.
  const auto before = &state.portraitLeaderIds();
  world.profiles["ada"].resolve(protocol::OnlineRankedProfile{
      .ratings = {{.leaderId = "TW01-001", .bounty = 5, .games = 3}}});
  EXPECT_EQ(state.portraitLeaderIds().at("ada"), "TW01-001");
  EXPECT_NE(&state.portraitLeaderIds(), before) << "the map is replaced, never changed in place";
  world.profiles["bo"].reject(std::make_exception_ptr(std::runtime_error("down")));
  state.loadFriendPortrait("ada");
  state.loadFriendPortrait("bo");
  // Still two requests in all: after a failure the portrait is not tried again for this client.
  EXPECT_EQ(world.sent.size(), 2U) << "neither a loaded nor a failed portrait is asked for again";

  // Another client: portraits start anew and an answer for the earlier client is dropped.
  world.profiles.clear();
  QObject otherClient;
  state.setClient(&otherClient);
  EXPECT_TRUE(state.portraitLeaderIds().empty());
  state.loadFriendPortrait("bo");
  QObject thirdClient;
  state.setClient(&thirdClient);
  // This answers the request made under the second client when the third is already set, so the
  // leader must not appear in the new client's map.
  world.profiles["bo"].resolve(protocol::OnlineRankedProfile{.ratings = {{.leaderId = "TW02-001", .games = 1}}});
  EXPECT_TRUE(state.portraitLeaderIds().empty());
}

TEST(FriendsScreenState, ReportsFirstContentOnceAfterTheRefreshAndThreeFrames) {
  World world;
  // Held before the state is built, so the refresh cannot finish before the test lets it.
  world.heldRefresh.emplace();
  FriendsScreenState state(world.services());
  int ready = 0;
  QObject::connect(&state, &FriendsScreenState::initialContentReady, [&] { ++ready; });
  world.clock.runNextTurns();
  world.clock.renderFrame();
  world.clock.renderFrame();
  EXPECT_EQ(ready, 0) << "the refresh is still running";
  world.social.friends = {friendNamed("ada", "Ada")};
  // The two frames rendered before this do not count; the three frames start once the refresh has
  // delivered its result.
  world.heldRefresh->resolve(world.social);
  EXPECT_EQ(rowNames(state), QStringList{"Ada"});
  world.clock.renderFrame();
  world.clock.renderFrame();
  EXPECT_EQ(ready, 0);
  world.clock.renderFrame();
  EXPECT_EQ(ready, 1);
  for (int i = 0; i < 3; ++i) world.clock.renderFrame();
  // Neither more frames nor nine more seconds may raise the count, since the signal is sent once.
  world.clock.advance(9s);
  EXPECT_EQ(ready, 1);
}

TEST(FriendsScreenState, LoadsPicturesAtTheRateOfTheHomeScreensMode) {
  World world;
  FriendsScreenState state(world.services());
  VisualLoadingModeHolder holder(static_cast<int>(FriendsVisualLoadingMode::startupWarm));
  state.setVisualLoadingMode(&holder);
  const std::vector<std::pair<FriendsVisualLoadingMode, int>> cases{
      {FriendsVisualLoadingMode::startupWarm, 2},
      {FriendsVisualLoadingMode::transitionPaused, 0},
      {FriendsVisualLoadingMode::foreground, 2},
      {FriendsVisualLoadingMode::backgroundWarm, 1},
  };
  // The holder is handed over once and then changed in place, so loadsPerFrame() has to follow its
  // present value: paused gives 0, the background 1 and the other two modes 2.
  for (const auto& [mode, loads] : cases) {
    holder.assign(static_cast<int>(mode));
    EXPECT_EQ(state.loadsPerFrame(), loads) << static_cast<int>(mode);
  }
}

}  // namespace friends_screen_state_test
}  // namespace zelk::online::social
