#include <gtest/gtest.h>

#include <QTest>

#include <memory>

#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace friends_presence_end_to_end_test {

using test::StandinProgram;

class FriendsPresenceEndToEnd : public ::testing::Test {
 protected:
  // A player kept away from the table loses the match in a few seconds.
  void SetUp() override { server.start({"--away-forfeit-seconds", "5"}); }

  test::StandinServer server;
};

// What Lark's Friends page says of the friend under the friend's name.
QString presenceOf(StandinProgram& lark, const std::string& friendId) {
  QQuickItem* preview = lark.findShown(QStringLiteral("friends-friend-") + QString::fromStdString(friendId) + "-preview");
  return preview != nullptr ? preview->property("text").toString() : QString();
}

const QString inBattle = QStringLiteral("In battle - click the avatar to spectate");

// Lark keeps the Friends page open while Ada plays Rook. A restart of the stand-in ends the
// match: Ada is online again, not in a battle nobody plays. In their next match Ada's program
// is killed; once she lost the match by staying away, Lark reads when she was last seen, and
// when her program is started again she is online.
TEST_F(FriendsPresenceEndToEnd, AFriendsPresenceFollowsAStandinRestartAndAProgramKilledInAMatch) {
  auto ada = std::make_unique<StandinProgram>(server, "Ada", std::vector{test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  StandinProgram lark(server, "Lark", {});
  test::settledOnStandin(lark.client().sendFriendRequest("Ada"));
  test::settledOnStandin(ada->client().listSocial());
  ASSERT_FALSE(ada->client().social().incomingRequests.empty());
  test::settledOnStandin(ada->client().respondFriendRequest(true, ada->client().social().incomingRequests[0].requestId));
  for (auto* program : {ada.get(), &rook, &lark}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  const auto adaId = ada->client().account()->accountId;
  lark.clickOnceSettled("home-nav-friends");
  ASSERT_TRUE(test::waitUntil([&] { return presenceOf(lark, adaId) == "Online"; }, 20'000))
      << presenceOf(lark, adaId).toStdString();

  ASSERT_NO_FATAL_FAILURE(test::meetInPrivateRoom(*ada, rook));
  ASSERT_NO_FATAL_FAILURE(test::keepOpeningHands(*ada, rook));
  ASSERT_TRUE(test::waitUntil([&] { return presenceOf(lark, adaId) == inBattle; }, 20'000))
      << presenceOf(lark, adaId).toStdString();

  server.restart();
  for (auto* player : {ada.get(), &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*player));
  // Lark's program reconnected too, to its home screen: Lark opens the Friends page again.
  ASSERT_TRUE(test::waitUntil([&] { return lark.shows("home-nav-friends") && !lark.shows("account-authenticated-reconnect"); }, 30'000));
  lark.clickOnceSettled("home-nav-friends");
  const bool online = test::waitUntil([&] { return presenceOf(lark, adaId) == "Online"; }, 30'000);
  if (!online) static_cast<void>(test::saveScreenshot(lark.grab(), "friends_presence_after_standin_restart.png"));
  ASSERT_TRUE(online) << "no battle runs after the restart: " << presenceOf(lark, adaId).toStdString();

  ASSERT_NO_FATAL_FAILURE(test::meetInPrivateRoom(*ada, rook, false));
  ASSERT_NO_FATAL_FAILURE(test::keepOpeningHands(*ada, rook));
  ASSERT_TRUE(test::waitUntil([&] { return presenceOf(lark, adaId) == inBattle; }, 20'000));
  const auto profile = ada->profile();
  ada->kill();
  ada.reset();
  const auto lastSeen = [&] { return presenceOf(lark, adaId); };
  const bool seen = test::waitUntil([&] { return lastSeen().startsWith("Last seen "); }, 30'000);
  if (!seen) static_cast<void>(test::saveScreenshot(lark.grab(), "friends_presence_not_seen.png"));
  ASSERT_TRUE(seen) << "Ada lost the match by staying away and is offline: " << lastSeen().toStdString();
  EXPECT_NE(lastSeen(), "Last seen unavailable");
  EXPECT_TRUE(test::saveScreenshot(lark.grab(), "friends_presence_last_seen.png"));

  ada = std::make_unique<StandinProgram>(server, profile);
  ASSERT_TRUE(test::waitUntil([&] { return ada->client().account().has_value(); }, 30'000));
  ASSERT_TRUE(test::waitUntil([&] { return presenceOf(lark, adaId) == "Online"; }, 30'000))
      << "Ada's program started again: " << presenceOf(lark, adaId).toStdString();
  for (auto* program : {ada.get(), &rook, &lark}) {
    EXPECT_TRUE(program->errors.isEmpty()) << program->errors.join("\n").toStdString();
  }
}

}  // namespace friends_presence_end_to_end_test
}  // namespace zelk::online
