#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "support/drawn_cards.h"
#include "support/screenshots.h"
#include "support/standin_match_steps.h"
#include "support/standin_programs.h"

namespace zelk::online {
namespace online_match_training_end_to_end_test {

using test::StandinProgram;

class OnlineMatchTrainingEndToEnd : public test::StandinMatchTest {
 protected:
  // Ada invites her friend Rook to a training match from their conversation and Rook
  // accepts it on its card; both are taken into the training room, past their opening
  // hands, and each is shown the room's Training tab. With `keep` false both stay at the
  // room table, before the first player is chosen.
  static void meetInATrainingRoomFromFriends(StandinProgram& ada, StandinProgram& rook, bool keep = true) {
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
    if (!keep) return;
    StandinProgram& host = ada.client().room()->hostPlayerId == ada.client().account()->accountId ? ada : rook;
    StandinProgram& guest = &host == &ada ? rook : ada;
    ASSERT_NO_FATAL_FAILURE(test::keepOpeningHands(host, guest));
    ASSERT_TRUE(test::waitUntil([&] { return ada.client().room()->trainingRewindAvailability.has_value(); }, 15'000));
    for (auto* program : {&ada, &rook}) {
      ASSERT_TRUE(test::waitUntil([&] { return program->shows("game-scene-training-utility-panel"); }, 15'000))
          << "a training room opens on its Training tab";
    }
  }
};

// Ada invites her friend Rook to a training match from their conversation and Rook
// accepts it on its card; both are taken into the training room. Ada asks on her
// Training tab to go back one action, Rook's Training tab shows the dot, and he allows
// it from the banner his table shows: the match is back before the last kept hand.
TEST_F(OnlineMatchTrainingEndToEnd, ATrainingInvitationFromFriendsLeadsToARewindAskedAndAllowedOnTheTable) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(meetInATrainingRoomFromFriends(ada, rook));
  StandinProgram& host = ada.client().room()->hostPlayerId == ada.client().account()->accountId ? ada : rook;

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

  // Rook concedes from his menu. A training match is practice: both are offered to go
  // home or to train again, and their conversation records no won or lost match.
  rook.clickOnceSettled("game-scene-menu-button");
  rook.clickOnceSettled("game-scene-menu-concede");
  rook.clickOnceSettled("game-scene-confirm-concede");
  for (auto* program : {&ada, &rook}) {
    const bool docked = test::waitUntil(
        [&] { return !test::dockEntry(*program, "Back to Home").isEmpty() && !test::dockEntry(*program, "Rematch").isEmpty(); },
        30'000);
    if (!docked) static_cast<void>(test::saveScreenshot(program->grab(), "online_training_no_dock.png"));
    ASSERT_TRUE(docked) << "the dock holds: " << test::dockLabels(*program).toStdString();
  }
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_training_conceded.png"));
  test::settledOnStandin(ada.client().listSocial());
  for (const auto& message : ada.client().social().messages) EXPECT_NE(message.messageType, "gameResult");
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(rook.errors.isEmpty()) << rook.errors.join("\n").toStdString();
}

// Rook concedes their training match and stays on its finished table while Ada goes home
// and invites him to another from their conversation; he accepts on the invitation's
// banner over the finished table. Both are taken into the new room.
TEST_F(OnlineMatchTrainingEndToEnd, AnInvitationAcceptedOverAFinishedMatchTakesBothIntoTheNewRoom) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(meetInATrainingRoomFromFriends(ada, rook));
  const auto firstRoom = ada.client().room()->roomId;
  rook.clickOnceSettled("game-scene-menu-button");
  rook.clickOnceSettled("game-scene-menu-concede");
  rook.clickOnceSettled("game-scene-confirm-concede");
  for (auto* program : {&ada, &rook}) {
    ASSERT_TRUE(test::waitUntil([&] { return !test::dockEntry(*program, "Back to Home").isEmpty(); }, 30'000))
        << "the dock holds: " << test::dockLabels(*program).toStdString();
  }
  ada.clickOnceSettled(test::dockEntry(ada, "Back to Home"));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("home-nav-friends"); }, 15'000));
  const auto rookId = QString::fromStdString(rook.client().account()->accountId);
  ada.clickOnceSettled("home-nav-friends");
  ada.clickOnceSettled("friends-friend-" + rookId);
  ada.clickOnceSettled("friends-chat-primary-action");
  ada.clickOnceSettled("friends-chat-invite-training");
  ASSERT_TRUE(test::waitUntil([&] { return rook.client().incomingGameInvites().size() == 1; }, 15'000))
      << ada.errors.join("\n").toStdString();
  EXPECT_FALSE(test::dockEntry(rook, "Back to Home").isEmpty())
      << "Rook still shows the finished match: " << test::dockLabels(rook).toStdString();
  rook.clickOnceSettled("incoming-battle-invite-accept");
  for (auto* program : {&ada, &rook}) {
    const bool seated = test::waitUntil(
        [&] {
          return program->client().room() && program->client().room()->roomId != firstRoom &&
                 program->shows("game-scene-room-table");
        },
        20'000);
    if (!seated) static_cast<void>(test::saveScreenshot(program->grab(), "online_training_second_room_missing.png"));
    EXPECT_TRUE(seated) << "both are in the new room, on its table; " << program->errors.join("\n").toStdString();
  }
  ASSERT_TRUE(ada.client().room() && rook.client().room());
  EXPECT_EQ(ada.client().room()->roomId, rook.client().room()->roomId);
  EXPECT_TRUE(test::waitUntil([&] { return test::dockEntry(rook, "Back to Home").isEmpty(); }, 5'000))
      << "Rook's table is the new match's, not the finished one's: " << test::dockLabels(rook).toStdString();
}

// Ada, at home, invites Rook to a training match from their conversation while Rook's
// program still shows the result of a finished match; Rook accepts on the invitation's
// banner over that result. Both are taken into the new training room.
void inviteOverTheResultAndMeetInTheTrainingRoom(StandinProgram& ada, StandinProgram& rook,
                                                 const std::optional<std::string>& finishedRoom,
                                                 bool overARunningLocalMatch = false) {
  const auto rookId = QString::fromStdString(rook.client().account()->accountId);
  ada.clickOnceSettled("home-nav-friends");
  ada.clickOnceSettled("friends-friend-" + rookId);
  ada.clickOnceSettled("friends-chat-primary-action");
  ada.clickOnceSettled("friends-chat-invite-training");
  ASSERT_TRUE(test::waitUntil([&] { return rook.client().incomingGameInvites().size() == 1; }, 15'000))
      << ada.errors.join("\n").toStdString();
  if (!overARunningLocalMatch) {
    ASSERT_TRUE(rook.shows("game-scene-game-over-card")) << "Rook still shows the finished match's result";
  }
  ASSERT_TRUE(test::waitUntil([&] { return rook.shows("incoming-battle-invite-accept"); }, 10'000));
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_training_invite_over_result.png"));
  rook.clickOnceSettled("incoming-battle-invite-accept");
  if (overARunningLocalMatch) {
    // The running local match would be lost: Rook is asked as its own exit asks.
    ASSERT_TRUE(test::waitUntil([&] { return rook.shows("game-scene-confirmation"); }, 15'000))
        << "no question before the running local match is left";
    EXPECT_NE(rook.find("battle-local-match-page"), nullptr) << "the local match waits for the answer";
    rook.clickOnceSettled("game-scene-confirmation-confirm");
  }
  for (auto* program : {&ada, &rook}) {
    const bool seated = test::waitUntil(
        [&] {
          const auto& room = program->client().room();
          return room && room->roomId != finishedRoom && room->matchMode == protocol::OnlineMatchMode::training &&
                 program->shows("game-scene-room-table");
        },
        20'000);
    if (!seated) static_cast<void>(test::saveScreenshot(program->grab(), "online_training_room_over_result_missing.png"));
    EXPECT_TRUE(seated) << "both are in the new room, on its table; " << program->errors.join("\n").toStdString();
  }
  ASSERT_TRUE(ada.client().room() && rook.client().room());
  EXPECT_EQ(ada.client().room()->roomId, rook.client().room()->roomId);
  EXPECT_TRUE(test::waitUntil([&] { return !rook.shows("game-scene-game-over-card"); }, 5'000))
      << "Rook's table is the new match's, not the finished one's: " << test::dockLabels(rook).toStdString();
  for (auto* program : {&ada, &rook}) {
    EXPECT_TRUE(program->errors.isEmpty()) << program->errors.join("\n").toStdString();
  }
}

void makeFriends(StandinProgram& ada, StandinProgram& rook) {
  test::settledOnStandin(ada.client().sendFriendRequest("Rook"));
  test::settledOnStandin(rook.client().listSocial());
  ASSERT_FALSE(rook.client().social().incomingRequests.empty());
  test::settledOnStandin(rook.client().respondFriendRequest(true, rook.client().social().incomingRequests[0].requestId));
}

// Ada concedes an online match to Rook and goes home; Rook stays on his result, which the
// match's replay takes over, and accepts Ada's training invitation there.
TEST_F(OnlineMatchTrainingEndToEnd, AnInvitationAcceptedOverAFinishedOnlineMatchsResultTakesBothIntoTheRoom) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(makeFriends(ada, rook));
  ASSERT_NO_FATAL_FAILURE(startMatch(ada, rook));
  const auto firstRoom = ada.client().room()->roomId;
  ada.clickOnceSettled("game-scene-menu-button");
  ada.clickOnceSettled("game-scene-menu-concede");
  ada.clickOnceSettled("game-scene-confirm-concede");
  for (auto* program : {&ada, &rook}) {
    ASSERT_TRUE(test::waitUntil([&] { return !test::dockEntry(*program, "Back to Home").isEmpty(); }, 30'000))
        << "the dock holds: " << test::dockLabels(*program).toStdString();
  }
  ASSERT_TRUE(test::waitUntil([&] { return rook.shows("game-scene-game-over-card"); }, 10'000));
  ada.clickOnceSettled(test::dockEntry(ada, "Back to Home"));
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("home-nav-friends"); }, 15'000));
  // The replay of the match has taken over Rook's result by now.
  QTest::qWait(1'500);
  ASSERT_NO_FATAL_FAILURE(inviteOverTheResultAndMeetInTheTrainingRoom(ada, rook, firstRoom));
}

// Rook ends a local Solo vs Self match by conceding and stays on its result; Ada invites
// him to training, and he accepts over that result. The local match ends with its page,
// before the room's opens, and Rook's program closes cleanly afterwards.
TEST_F(OnlineMatchTrainingEndToEnd, AnInvitationAcceptedOverALocalMatchsResultTakesBothIntoTheRoom) {
  // A local match takes only Characters, Events and Stages of the program's own cards into a deck.
  const protocol::OnlineSavedDeck crewDeck{.id = "deck-1", .name = "Crew", .leaderId = "TW01-001",
                                           .cards = {{"TW01-011", 4}, {"TW01-013", 4}, {"TW01-014", 4}},
                                           .libraryOrder = std::nullopt};
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  auto closing = std::make_unique<StandinProgram>(server, "Rook", std::vector{crewDeck});
  StandinProgram& rook = *closing;
  ASSERT_NO_FATAL_FAILURE(makeFriends(ada, rook));
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  ASSERT_NO_FATAL_FAILURE(test::chooseMode(rook, "soloVsSelf"));
  rook.clickOnceSettled("battle-play");
  rook.clickOnceSettled("battle-solo-opponent-deck-picker-deck-1");
  const bool opened = test::waitUntil([&] { return test::matchScreen(rook) != nullptr; }, 20'000);
  if (!opened) static_cast<void>(test::saveScreenshot(rook.grab(), "online_training_no_local_match.png"));
  ASSERT_TRUE(opened) << rook.errors.join("\n").toStdString();
  if (test::waitUntil([&] { return rook.shows("first-game-gesture-notice-confirm"); }, 5'000)) {
    rook.clickOnceSettled("first-game-gesture-notice-confirm");
    ASSERT_TRUE(test::waitUntil([&] { return !rook.shows("first-game-gesture-notice"); }));
  }
  // Rook starts, keeps both opening hands and concedes.
  ASSERT_TRUE(test::waitUntil([&] { return rook.shows("game-scene-choose-first"); }, 15'000));
  rook.clickOnceSettled("game-scene-choose-first");
  for (int hand = 0; hand < 2; ++hand) {
    const bool offered = test::waitUntil([&] { return !test::dockEntry(rook, "Keep").isEmpty(); }, 15'000);
    if (!offered) break;
    rook.clickOnceSettled(test::dockEntry(rook, "Keep"));
    QTest::qWait(500);
  }
  if (!rook.shows("game-scene-game-over-card")) {
    rook.clickOnceSettled("game-scene-menu-button");
    rook.clickOnceSettled("game-scene-menu-concede");
  }
  const bool ended = test::waitUntil([&] { return rook.shows("game-scene-game-over-card"); }, 20'000);
  if (!ended) static_cast<void>(test::saveScreenshot(rook.grab(), "online_training_local_match_not_ended.png"));
  ASSERT_TRUE(ended) << test::dockLabels(rook).toStdString();
  ASSERT_NO_FATAL_FAILURE(inviteOverTheResultAndMeetInTheTrainingRoom(ada, rook, std::nullopt));
  EXPECT_EQ(rook.find("battle-local-match-page"), nullptr) << "the local match has ended with its page";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_training_room_after_local_match.png"));
  // Rook closes his program in the room: nothing of the local match is left to outlive it.
  closing.reset();
}

// The same invitation accepted while Rook's local match still runs: leaving it is asked first.
TEST_F(OnlineMatchTrainingEndToEnd, AnInvitationAcceptedOverARunningLocalMatchAsksBeforeTheMatchIsLost) {
  const protocol::OnlineSavedDeck crewDeck{.id = "deck-1", .name = "Crew", .leaderId = "TW01-001",
                                           .cards = {{"TW01-011", 4}, {"TW01-013", 4}, {"TW01-014", 4}},
                                           .libraryOrder = std::nullopt};
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", std::vector{crewDeck});
  ASSERT_NO_FATAL_FAILURE(makeFriends(ada, rook));
  for (auto* program : {&ada, &rook}) ASSERT_NO_FATAL_FAILURE(test::waitForLobby(*program));
  ASSERT_NO_FATAL_FAILURE(test::chooseMode(rook, "soloVsSelf"));
  rook.clickOnceSettled("battle-play");
  rook.clickOnceSettled("battle-solo-opponent-deck-picker-deck-1");
  ASSERT_TRUE(test::waitUntil([&] { return test::matchScreen(rook) != nullptr; }, 20'000))
      << rook.errors.join("\n").toStdString();
  if (test::waitUntil([&] { return rook.shows("first-game-gesture-notice-confirm"); }, 5'000)) {
    rook.clickOnceSettled("first-game-gesture-notice-confirm");
    ASSERT_TRUE(test::waitUntil([&] { return !rook.shows("first-game-gesture-notice"); }));
  }
  ASSERT_TRUE(test::waitUntil([&] { return rook.shows("game-scene-choose-first"); }, 15'000));
  rook.clickOnceSettled("game-scene-choose-first");
  ASSERT_TRUE(test::waitUntil([&] { return !test::dockEntry(rook, "Keep").isEmpty(); }, 15'000));
  ASSERT_FALSE(rook.shows("game-scene-game-over-card"));
  ASSERT_NO_FATAL_FAILURE(inviteOverTheResultAndMeetInTheTrainingRoom(ada, rook, std::nullopt, true));
  EXPECT_EQ(rook.find("battle-local-match-page"), nullptr) << "the local match has ended with its page";
}

// The ids of the cards in the program's own hand.
std::vector<std::string> ownHandIds(StandinProgram& program) {
  std::vector<std::string> ids;
  for (const auto& card : program.client().snapshot()->view.selfHand) ids.push_back(card.instanceId);
  return ids;
}

// How many of `ids` the program's table shows face up in the other seat's hand lane.
int shownFaceUp(StandinProgram& program, const std::vector<std::string>& ids) {
  return static_cast<int>(std::ranges::count_if(ids, [&](const std::string& id) {
    return program.shows(QString::fromStdString("game-scene-local-visible-hand-position-" + id));
  }));
}

// With his Training tools open, Rook taps a back of Ada's hand to ask to see it; Ada's
// menu, marked by its dot, lets her allow it, and Rook's table shows her hand face up.
// Ada's Training tools then offer "Hide hand", which turns her hand back into backs on
// Rook's table; the entry goes with it.
TEST_F(OnlineMatchTrainingEndToEnd, AHandShownToTheTrainingOpponentIsHiddenAgainFromTheTrainingDock) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(meetInATrainingRoomFromFriends(ada, rook));
  const auto adaId = ada.client().account()->accountId;
  const auto adaHand = ownHandIds(ada);
  ASSERT_FALSE(adaHand.empty());
  EXPECT_TRUE(rook.shows("game-scene-opponent-hand"));
  EXPECT_EQ(shownFaceUp(rook, adaHand), 0) << "a training opponent's hand starts hidden";

  rook.clickOnceSettled("game-scene-training-tools-toggle");
  ASSERT_TRUE(test::waitUntil([&] { return rook.shows("game-scene-training-active-border"); }));
  rook.clickOnceSettled("game-scene-opponent-hand-back-0");
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-menu-notification-dot"); }, 15'000))
      << "Ada's menu is marked; asked: " << ada.client().trainingHandViewRequestId().has_value() << "; "
      << rook.errors.join("\n").toStdString();
  ada.clickOnceSettled("game-scene-menu-button");
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-allow-training-hand"); }));
  ada.clickOnceSettled("game-scene-allow-training-hand");
  const bool shown = test::waitUntil(
      [&] { return shownFaceUp(rook, adaHand) == static_cast<int>(adaHand.size()) && !rook.shows("game-scene-opponent-hand"); },
      15'000);
  if (!shown) static_cast<void>(test::saveScreenshot(rook.grab(), "online_training_hand_not_shown.png"));
  ASSERT_TRUE(shown) << "Rook's table shows Ada's hand face up";
  EXPECT_TRUE(rook.shows(QString::fromStdString("game-scene-local-visible-hand-" + adaId)));
  EXPECT_FALSE(ada.shows("game-scene-menu-notification-dot")) << "the answered request leaves the menu";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_training_hand_shown.png"));

  if (ada.shows("game-scene-side-menu")) ada.clickOnceSettled("game-scene-menu-button");
  ada.clickOnceSettled("game-scene-training-tools-toggle");
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-training-action-hide-hand"); }, 15'000))
      << "the Training tools offer to hide the shown hand";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_training_hide_hand_offered.png"));
  ada.clickOnceSettled("game-scene-training-action-hide-hand");
  const bool hidden = test::waitUntil(
      [&] { return shownFaceUp(rook, adaHand) == 0 && rook.shows("game-scene-opponent-hand"); }, 15'000);
  if (!hidden) static_cast<void>(test::saveScreenshot(rook.grab(), "online_training_hand_not_hidden.png"));
  ASSERT_TRUE(hidden) << "Ada's hand is backs again on Rook's table";
  EXPECT_TRUE(test::waitUntil([&] { return !ada.shows("game-scene-training-action-hide-hand"); }))
      << "a hidden hand offers nothing to hide";
  EXPECT_EQ(shownFaceUp(ada, adaHand), 0) << "Ada's own hand is her hand strip's, not the other lane's";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_training_hand_hidden.png"));
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
  EXPECT_TRUE(rook.errors.isEmpty()) << rook.errors.join("\n").toStdString();
}

// What Ada's Training tools hold selected: its zone and its cards, or none.
std::optional<std::pair<engine::TrainingCardZone, std::vector<std::string>>> trainingPicked(StandinProgram& program) {
  const auto& selection = test::matchScreen(program)->shownScreen().trainingTools().selection();
  if (!selection) return std::nullopt;
  return std::pair(selection->zone, selection->instanceIds());
}

// With her Training tools just opened, one left click picks a card: a Character from her
// hand, which the dock's Field entry then puts on the field, that Character on the field, and
// her Leader, which the dock rests and sets active again, the table drawing it sideways and
// then upright.
TEST_F(OnlineMatchTrainingEndToEnd, TheFirstLeftClickAfterTheTrainingToolsOpenPicksAHandCardACharacterOrTheLeader) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(meetInATrainingRoomFromFriends(ada, rook));
  auto& screen = test::matchScreen(ada)->shownScreen();
  const auto model = [&] { return screen.controller()->viewModel(); };
  using Zone = engine::TrainingCardZone;
  // One left click on the card once the tools have just opened, as a hand clicks: resting on it first.
  const auto pickFirst = [&](const std::string& key) {
    if (ada.shows("game-scene-training-active-border")) {
      ada.clickOnceSettled("game-scene-training-tools-toggle");
      ASSERT_TRUE(test::waitUntil([&] { return !ada.shows("game-scene-training-active-border"); }));
    }
    ada.clickOnceSettled("game-scene-training-tools-toggle");
    ASSERT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-training-active-border"); }));
    const bool shown = test::waitUntil([&] { return ada.shows(QString::fromStdString(key)); }, 30'000);
    if (!shown) static_cast<void>(test::saveScreenshot(ada.grab(), "online_training_card_not_shown.png"));
    ASSERT_TRUE(shown) << key << " is shown";
    const QPoint centre = ada.settledCentre(QString::fromStdString(key));
    QTest::mouseMove(&ada.window(), centre);
    QTest::qWait(150);
    QTest::mouseClick(&ada.window(), Qt::LeftButton, {}, centre);
  };

  // The kept hand reaches the table a moment after the keep is answered.
  std::optional<std::string> character;
  const bool holdsCharacter = test::waitUntil([&] {
    for (const auto& card : model()->self.hand) {
      const auto picked = screen.trainingTools().trainingSelectedCardFor(Zone::hand, card.instanceId);
      if (picked && picked->cardType == engine::CardType::character) character = card.instanceId;
    }
    return character.has_value();
  }, 15'000);
  ASSERT_TRUE(holdsCharacter) << "Ada holds a Character: " << model()->self.hand.size() << " hand cards";
  ASSERT_NO_FATAL_FAILURE(pickFirst("game-scene-hand-" + *character));
  EXPECT_TRUE(test::waitUntil([&] {
    return trainingPicked(ada) == std::pair(Zone::hand, std::vector<std::string>{*character});
  })) << "one click picks the hand card";
  ada.clickOnceSettled("game-scene-training-action-field");
  ASSERT_TRUE(test::waitUntil([&] { return !model()->self.characters.empty(); }, 15'000)) << "the Character is put on the field";

  ASSERT_NO_FATAL_FAILURE(pickFirst("game-scene-card-" + *character));
  EXPECT_TRUE(test::waitUntil([&] {
    return trainingPicked(ada) == std::pair(Zone::character, std::vector<std::string>{*character});
  })) << "one click picks the Character";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_training_character_picked.png"));

  const std::string leader = model()->self.leader.instanceId;
  const QString leaderFrame = QString::fromStdString("game-scene-card-" + leader);
  ASSERT_NO_FATAL_FAILURE(pickFirst("game-scene-card-" + leader));
  EXPECT_TRUE(test::waitUntil([&] {
    return trainingPicked(ada) == std::pair(Zone::leader, std::vector<std::string>{leader});
  })) << "one click picks the Leader";
  ada.clickOnceSettled("game-scene-training-action-rest");
  ASSERT_TRUE(test::waitUntil([&] { return model()->self.leader.rested; }, 15'000));
  EXPECT_EQ(test::settledSideways([&] { return ada.findShown(leaderFrame); }), true) << "the rested Leader lies sideways";
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(ada.grab(), "online_training_leader_rested.png"));
  ada.clickOnceSettled("game-scene-training-action-set-active");
  ASSERT_TRUE(test::waitUntil([&] { return !model()->self.leader.rested; }, 15'000));
  EXPECT_EQ(test::settledSideways([&] { return ada.findShown(leaderFrame); }), false) << "the Leader set active stands upright";
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
}

// Rook's account asks for French, which both programs of this process then show: the
// Training tab's buttons and Ada's request of one action read in the singular, the count
// of presses after the button's name.
TEST_F(OnlineMatchTrainingEndToEnd, ARewindOfOneActionReadsInTheSingularInFrench) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(meetInATrainingRoomFromFriends(ada, rook));
  static_cast<void>(test::settledOnStandin(rook.client().setLanguage("fr")));
  const auto label = [&](const char* key) {
    const QQuickItem* button = rook.findShown(QString::fromLatin1(key));
    return button != nullptr ? button->property("text").toString() : QString();
  };
  // Every text drawn inside the item, in order.
  const auto texts = [&](const char* key) {
    QStringList found;
    std::function<void(const QQuickItem*)> read = [&](const QQuickItem* item) {
      if (!item->isVisible()) return;
      if (const auto text = item->property("text"); text.isValid() && item->inherits("QQuickText")) {
        found.push_back(text.toString());
      }
      for (const QQuickItem* child : item->childItems()) read(child);
    };
    if (const QQuickItem* item = rook.findShown(QString::fromLatin1(key))) read(item);
    return found;
  };
  EXPECT_TRUE(test::waitUntil([&] { return label("game-scene-training-rewind-action") == "Retour de 1\u00A0action"; }))
      << label("game-scene-training-rewind-action").toStdString();
  EXPECT_EQ(label("game-scene-training-rewind-turn"), "Retour de 1\u00A0tour");
  rook.clickOnceSettled("game-scene-training-rewind-turn");
  EXPECT_EQ(label("game-scene-training-rewind-turn"), "Retour de 1\u00A0tour (1)");
  rook.clickOnceSettled("game-scene-training-rewind-reset");

  ada.clickOnceSettled("game-scene-training-rewind-action");
  // The longer French labels put Send under Reset, its lower half below the panel's fold:
  // Ada presses the half she sees.
  const QPoint send = ada.settledCentre("game-scene-training-rewind-send");
  QTest::mouseClick(&ada.window(), Qt::LeftButton, {},
                    QPoint(send.x(), ada.findShown("game-scene-training-rewind-send")->mapToScene({0, 6}).toPoint().y()));
  ASSERT_TRUE(test::waitUntil([&] { return rook.shows("game-scene-training-rewind-banner"); }, 15'000));
  EXPECT_TRUE(texts("game-scene-training-rewind-banner").contains("L'adversaire demande à revenir 1\u00A0action en arrière."))
      << texts("game-scene-training-rewind-banner").join(" | ").toStdString();
  EXPECT_TRUE(texts("game-scene-training-utility-panel").contains("Retour de 1\u00A0action"))
      << texts("game-scene-training-utility-panel").join(" | ").toStdString();
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_training_rewind_asked_french.png"));
  EXPECT_TRUE(rook.errors.isEmpty()) << rook.errors.join("\n").toStdString();
}

// The Training tab names its three buttons from the moment the room opens, before anyone
// has chosen who goes first.
TEST_F(OnlineMatchTrainingEndToEnd, TheTrainingTabsButtonsAreNamedBeforeTheOpeningHands) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(meetInATrainingRoomFromFriends(ada, rook, false));
  for (auto* program : {&ada, &rook}) {
    ASSERT_TRUE(test::waitUntil([&] { return program->shows("game-scene-training-utility-panel"); }, 15'000))
        << "the training room opens on its Training tab";
    QTest::qWait(300);
    for (const char* key :
         {"game-scene-training-tools-toggle", "game-scene-training-rewind-action", "game-scene-training-rewind-turn"}) {
      const QQuickItem* button = program->findShown(key);
      ASSERT_NE(button, nullptr) << key;
      EXPECT_FALSE(button->property("text").toString().isEmpty()) << key << " has a label";
    }
  }
  EXPECT_TRUE(test::saveScreenshot(rook.grab(), "online_training_room_table_tab.png"));
}

// With the Training tools just opened, a click as a hand makes it (the button held down a
// moment, without resting on the card first) picks the card; a player who then concedes
// leaves the tools: the dock offers going home or training again.
TEST_F(OnlineMatchTrainingEndToEnd, AClickPicksACardAtOnceAndConcedingWithItPickedLeavesTheTools) {
  StandinProgram ada(server, "Ada", {test::standinTideDeck});
  StandinProgram rook(server, "Rook", {test::standinTideDeck});
  ASSERT_NO_FATAL_FAILURE(meetInATrainingRoomFromFriends(ada, rook));
  const auto hand = ownHandIds(ada);
  ASSERT_FALSE(hand.empty());
  ada.clickOnceSettled("game-scene-training-tools-toggle");
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-training-active-border"); }));
  const QString card = QString::fromStdString("game-scene-hand-" + hand.front());
  const QPoint centre = ada.settledCentre(card);
  QTest::mousePress(&ada.window(), Qt::LeftButton, {}, centre);
  QTest::qWait(90);
  QTest::mouseRelease(&ada.window(), Qt::LeftButton, {}, centre);
  EXPECT_TRUE(test::waitUntil([&] { return trainingPicked(ada).has_value(); }, 3'000)) << "the first click picks the card";
  ASSERT_TRUE(test::waitUntil([&] { return ada.shows("game-scene-training-action-trash"); }, 5'000))
      << "the Training dock offers the moves of the picked card";

  ada.clickOnceSettled("game-scene-menu-button");
  ada.clickOnceSettled("game-scene-menu-concede");
  ada.clickOnceSettled("game-scene-confirm-concede");
  const bool docked = test::waitUntil(
      [&] { return !test::dockEntry(ada, "Back to Home").isEmpty() && !test::dockEntry(ada, "Rematch").isEmpty(); }, 30'000);
  QTest::qWait(300);
  static_cast<void>(test::saveScreenshot(ada.grab(), "online_training_conceded_with_pick.png"));
  EXPECT_TRUE(docked) << "the dock holds: " << test::dockLabels(ada).toStdString();
  EXPECT_FALSE(ada.shows("game-scene-training-action-trash")) << "the Training dock is gone";
  EXPECT_TRUE(ada.errors.isEmpty()) << ada.errors.join("\n").toStdString();
}

}  // namespace online_match_training_end_to_end_test
}  // namespace zelk::online
