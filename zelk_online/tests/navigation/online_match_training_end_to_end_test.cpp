#include <gtest/gtest.h>

#include <QTest>

#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace online_match_training_end_to_end_test {

using test::StandinProgram;

class OnlineMatchTrainingEndToEnd : public test::StandinMatchTest {};

// Ada invites her friend Rook to a training match from their conversation and Rook
// accepts it on its card; both are taken into the training room. Ada asks on her
// Training tab to go back one action, Rook's Training tab shows the dot, and he allows
// it from the banner his table shows: the match is back before the last kept hand.
TEST_F(OnlineMatchTrainingEndToEnd, ATrainingInvitationFromFriendsLeadsToARewindAskedAndAllowedOnTheTable) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  test::settledOnStandin(ada.client().sendFriendRequest("Rook"));
  test::settledOnStandin(rook.client().listSocial());
  ASSERT_FALSE(rook.client().social().incomingRequests.empty());
  test::settledOnStandin(rook.client().respondFriendRequest(true, rook.client().social().incomingRequests[0].requestId));
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  const auto adaId = QString::fromStdString(ada.client().account()->accountId);
  const auto rookId = QString::fromStdString(rook.client().account()->accountId);

  ada.clickOnceSettled("home-nav-friends");
  ada.clickOnceSettled("friends-friend-" + rookId);
  ada.clickOnceSettled("friends-chat-primary-action");
  ada.clickOnceSettled("friends-chat-invite-training");
  ASSERT_TRUE(test::waitUntil([&] { return rook.client().incomingGameInvites().size() == 1; }, 15'000))
      << ada.errors.join("\n").toStdString();
  rook.clickOnceSettled("home-nav-friends");
  rook.clickOnceSettled("friends-friend-" + adaId);
  rook.clickOnceSettled(QString::fromStdString("friends-game-invite-accept-" + rook.client().incomingGameInvites()[0].inviteId));
  for (auto* program : {&ada, &rook}) {
    const bool seated = test::waitUntil([&] { return program->shows("game-scene-room-table"); }, 20'000);
    if (!seated) static_cast<void>(test::saveScreenshot(program->grab(), "online_training_no_room.png"));
    ASSERT_TRUE(seated) << "the training room opens over the Friends page; " << program->errors.join("\n").toStdString();
  }
  ASSERT_TRUE(ada.client().room()->matchMode == protocol::OnlineMatchMode::training);
  for (auto* program : {&ada, &rook}) {
    program->clickOnceSettled("first-game-gesture-notice-confirm");
    ASSERT_TRUE(test::waitUntil([&] { return program->find("first-game-gesture-notice") == nullptr; }));
  }
  StandinProgram& host = ada.client().room()->hostPlayerId == ada.client().account()->accountId ? ada : rook;
  StandinProgram& guest = &host == &ada ? rook : ada;
  ASSERT_NO_FATAL_FAILURE(test::keepOpeningHands(host, guest));
  ASSERT_TRUE(test::waitUntil([&] { return ada.client().room()->trainingRewindAvailability.has_value(); }, 15'000));

  for (auto* program : {&ada, &rook}) {
    ASSERT_TRUE(test::waitUntil([&] { return program->shows("game-scene-training-utility-panel"); }, 15'000))
        << "a training room opens on its Training tab";
  }
  ada.clickOnceSettled("game-scene-training-rewind-action");
  ada.clickOnceSettled("game-scene-training-rewind-send");
  ASSERT_TRUE(test::waitUntil([&] { return rook.shows("game-scene-training-rewind-allow"); }, 15'000))
      << "the request reaches Rook's panel";
  EXPECT_TRUE(rook.shows("game-scene-training-rewind-banner")) << "the table asks Rook too";
  EXPECT_TRUE(ada.shows("game-scene-training-rewind-cancel"));
  EXPECT_FALSE(ada.shows("game-scene-training-rewind-banner")) << "the asker is not asked";
  rook.clickOnceSettled("game-scene-chat-toggle");
  EXPECT_TRUE(test::waitUntil([&] { return rook.shows("game-scene-desktop-training-unread-indicator"); }))
      << "the Training tab marks the request waiting for Rook";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_training_rewind_asked.png"));
  const auto before = ada.client().snapshot()->serverActionSequence;
  rook.clickOnceSettled("game-scene-training-rewind-banner-allow");
  for (auto* program : {&ada, &rook}) {
    EXPECT_TRUE(test::waitUntil([&] { return program->client().snapshot()->serverActionSequence < before; }, 15'000));
    EXPECT_TRUE(test::waitUntil([&] { return !program->shows("game-scene-training-rewind-banner"); }));
  }
  EXPECT_FALSE(rook.shows("game-scene-desktop-training-unread-indicator"));
  EXPECT_TRUE(test::waitUntil([&] { return !test::dockEntry(host, "Keep").isEmpty(); }, 15'000))
      << "the host, who kept last, decides on the opening hand again: " << test::dockLabels(host).toStdString();
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_training_rewound.png"));
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(rook.errors.isEmpty()) << rook.errors.join("\n").toStdString();
}

}  // namespace online_match_training_end_to_end_test
}  // namespace zelk::online
