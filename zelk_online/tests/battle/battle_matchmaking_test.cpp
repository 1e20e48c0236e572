/*
 * Follows what the lobby sends when a player searches, makes or joins a room, or changes decks
 * while something is pending. The fake client records each request as a line of text, can hold or
 * refuse a request by name, and has queue, room and invite fields that a test sets directly to
 * start in the middle of a situation. Most checks therefore compare the exact list of calls, with
 * the log or the lobby's notice beside it. Clear the calls after the setup, or its requests appear
 * in the list.
 */
#include "battle/battle_screen.h"

#include "battle/fake_battle_lobby.h"

#include <gtest/gtest.h>

namespace zelk::online::battle {
namespace battle_matchmaking_test {

using protocol::OnlineMatchMode;
using protocol::OnlinePrivateRoomFormat;
using protocol::OnlineRankedFormat;
using test::onlineDeck;
using Calls = std::vector<std::string>;

class BattleMatchmakingTest : public test::BattleLobbyTest {
 protected:
  // The three decks differ in what allows them: the first passes in Standard, the second in Extra
  // but not in Standard, and the third is one card short at 49. The playmat appears as the word
  // red in the recorded calls.
  BattleMatchmakingTest() {
    client.deckList = {onlineDeck("legal", "Legal"), onlineDeck("extraOnly", "Extra only", test::blueLeader.id, 2),
                       onlineDeck("short", "Short", test::blueLeader.id, 0, 49)};
    preferences.setPlaymat("red");
  }

  // Drops the requests made while opening, so that the lists compared later hold just what the
  // test itself caused.
  void openReady() {
    open();
    ASSERT_EQ(lobby->pageState(), "ready");
    client.calls.clear();
  }

  // Goes through the deck picker as a player would, then runs the deferred turns, because a
  // waiting room is made again one turn after the choice.
  void select(const char* deckId) {
    lobby->chooseRankedDeck();
    lobby->choosePickerDeck(deckId);
    scheduler.runNextTurns();
  }
};

// The lobby's requests answer at once against the fake.
bool awaitValue(const Future<bool>& joined) {
  EXPECT_TRUE(joined.isDone());
  return joined.isDone() && joined.get();
}

// The lobby says it on its own notice; nothing reaches the error notifier.
constexpr const char* pendingBattleStopped =
    "The pending battle was stopped because the selected deck could not replace the previous deck.";

TEST_F(BattleMatchmakingTest, PlayJoinsTheModesQueueAndLeavesOnlyTheSameFormat) {
  openReady();
  client.queue = {.searching = true, .format = OnlineRankedFormat::standard, .deckId = "legal"};
  lobby->selectBattleMode("extra");
  client.calls.clear();
  lobby->playSelectedMode();
  // The search in Standard is not left first; one join request moves it to Extra.
  EXPECT_EQ(client.calls, (Calls{"joinRankedQueue legal extra red"}));
  EXPECT_EQ(client.queue.format, OnlineRankedFormat::extra);

  // In the mode of the running search, Play leaves it whatever deck is selected.
  client.queue = {};
  // The queue is emptied for the moment of the choice, since picking a deck during a search would
  // itself move or end that search.
  select("short");
  client.queue = {.searching = true, .format = OnlineRankedFormat::extra, .deckId = "legal"};
  client.calls.clear();
  EXPECT_EQ(lobby->playLabel(), "Cancel");
  EXPECT_TRUE(lobby->playEnabled());
  lobby->playSelectedMode();
  EXPECT_EQ(client.calls, (Calls{"leaveRankedQueue"}));
}

TEST_F(BattleMatchmakingTest, AnIllegalDeckIsRefusedBeforeAnythingIsSentAndOnlyLogged) {
  openReady();
  select("extraOnly");
  lobby->playSelectedMode();
  EXPECT_TRUE(client.calls.empty());
  // The reason names the card and the rule it breaks, and goes to the debug log alone; the error
  // notifier stays empty.
  EXPECT_EQ(debugLog, (std::vector<std::string>{"Ranked queue unavailable: This deck is not legal in Standard: "
                                                "Block 1 is not allowed in Standard: TW02-909 Old."}));
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(lobby->busy());

  // A refusal of the server is logged the same way.
  client.failing = {"joinRankedQueue"};
  lobby->selectBattleMode("extra");
  client.calls.clear();
  lobby->playSelectedMode();
  // Extra allows this deck, so the local check lets it through and the refusal now comes from the
  // client.
  EXPECT_EQ(client.calls, (Calls{"joinRankedQueue extraOnly extra red"}));
  EXPECT_EQ(debugLog.back(), "Ranked queue unavailable: joinRankedQueue refused.");
}

TEST_F(BattleMatchmakingTest, PressesDuringARunningQueueRequestAreDropped) {
  openReady();
  // Holding the request keeps the lobby busy between the press and the answer, which is the state
  // in which further presses have to do nothing.
  client.holding = {"joinRankedQueue"};
  lobby->playSelectedMode();
  EXPECT_TRUE(lobby->busy());
  EXPECT_EQ(lobby->playLabel(), "Cancel");
  lobby->playSelectedMode();
  lobby->playSelectedMode();
  EXPECT_EQ(client.calls.size(), 1u);
  client.release("joinRankedQueue");
  EXPECT_FALSE(lobby->busy());
}

TEST_F(BattleMatchmakingTest, PrivateRoomsAreCreatedWithTheChoicesAndCancelledByLeaving) {
  openReady();
  lobby->selectBattleMode("private");
  lobby->selectPrivateRoomFormat("extra");
  lobby->setPrivateRoomTimerEnabled(false);
  client.calls.clear();
  client.holding = {"createPrivateRoom"};
  lobby->playSelectedMode();
  EXPECT_TRUE(lobby->creatingPrivateRoom());
  // Pressed again while the room is still being made. The single call in the list below shows that
  // this neither creates a second room nor cancels the first.
  lobby->playSelectedMode();
  client.release("createPrivateRoom");
  EXPECT_EQ(client.calls, (Calls{"createPrivateRoom legal extra red no-timer"}));
  EXPECT_EQ(lobby->privateRoomCode(), "K7Q2");
  EXPECT_EQ(lobby->playLabel(), "Cancel");

  lobby->playSelectedMode();
  // With the room waiting, the same button leaves it, and the code is gone as soon as the room is.
  EXPECT_EQ(client.calls, (Calls{"createPrivateRoom legal extra red no-timer", "leaveRoom"}));
  EXPECT_EQ(lobby->privateRoomCode(), "");

  // A room with a guest is no longer the own waiting room.
  client.room = test::FakeLobbyClient::waitingRoom(OnlinePrivateRoomFormat::extra, false);
  client.room->guestPlayerId = "guest";
  EXPECT_EQ(lobby->privateRoomCode(), "");

  client.failing = {"createPrivateRoom"};
  // The room with its guest is removed first, so that Play asks for a new one and meets the
  // refusal.
  client.room.reset();
  lobby->playSelectedMode();
  EXPECT_EQ(lobby->notice(), "createPrivateRoom refused.") << "the lobby says why";
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(lobby->creatingPrivateRoom());
}

TEST_F(BattleMatchmakingTest, RoomCodesAreSentInCapitalsWithoutWhiteSpace) {
  openReady();
  EXPECT_TRUE(awaitValue(lobby->joinPrivateRoom(" ab 12 ")));
  EXPECT_EQ(client.calls, (Calls{"joinPrivateRoom AB12 legal red"}));
  // A code of nothing but white space is empty after tidying, so it gives false without a request.
  // That is why the count at the end is two: AB12 and zz9.
  EXPECT_FALSE(awaitValue(lobby->joinPrivateRoom("  \t ")));
  client.failing = {"joinPrivateRoom"};
  EXPECT_FALSE(awaitValue(lobby->joinPrivateRoom("zz9")));
  EXPECT_EQ(lobby->notice(), "joinPrivateRoom refused.") << "the lobby says why";
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(client.calls.size(), 2u);
}

TEST_F(BattleMatchmakingTest, WithoutADeckRoomsAskForOneAndSendNothing) {
  client.deckList.clear();
  client.listedDecks = std::vector<protocol::OnlineSavedDeck>{};
  openReady();
  lobby->selectBattleMode("private");
  lobby->playSelectedMode();
  EXPECT_FALSE(awaitValue(lobby->joinPrivateRoom("AB12")));
  EXPECT_EQ(lobby->notice(), "Create a deck first.");
  EXPECT_TRUE(errors.empty());
  // Neither the Play press nor the join reached the client; both stop at the missing deck.
  EXPECT_TRUE(client.callsExcept().empty());
  EXPECT_FALSE(lobby->playEnabled());
  EXPECT_EQ(lobby->playLabel(), "Create a room");
}

TEST_F(BattleMatchmakingTest, ANewDeckMovesOrEndsTheRunningSearch) {
  openReady();
  lobby->selectBattleMode("extra");
  lobby->playSelectedMode();
  client.calls.clear();
  select("extraOnly");
  // Extra allows the new deck, so the running search is moved by a single join, with no leave
  // before it.
  EXPECT_EQ(client.calls, (Calls{"joinRankedQueue extraOnly extra red"}));

  // Picking the deck that is already searching sends nothing.
  client.calls.clear();
  select("extraOnly");
  EXPECT_TRUE(client.calls.empty());

  // A deck the queue's format refuses ends the search without a message.
  select("short");
  // The 49-card deck cannot take over the search. Leaving is the right end here and not a failure,
  // so no notice is expected.
  EXPECT_EQ(client.calls, (Calls{"leaveRankedQueue"}));
  EXPECT_TRUE(errors.empty());

  // A failed move leaves the queue and reports the fixed message.
  client.queue = {.searching = true, .format = OnlineRankedFormat::extra, .deckId = "short"};
  client.failing = {"joinRankedQueue"};
  client.calls.clear();
  select("legal");
  // The old search must not go on with a deck that is no longer selected, so a refused move is
  // followed by a leave.
  EXPECT_EQ(client.calls, (Calls{"joinRankedQueue legal extra red", "leaveRankedQueue"}));
  EXPECT_EQ(lobby->notice(), pendingBattleStopped);
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(lobby->busy());
}

TEST_F(BattleMatchmakingTest, ANewDeckRecreatesTheWaitingRoomOneTurnLaterWhenItIsAllowed) {
  openReady();
  client.room = test::FakeLobbyClient::waitingRoom(OnlinePrivateRoomFormat::unlimited, false);
  // The picker steps are written out instead of using select(), which would run the next turn and
  // hide the state in between.
  lobby->chooseRankedDeck();
  lobby->choosePickerDeck("short");
  EXPECT_EQ(client.calls, (Calls{"leaveRoom"}));
  // Busy covers the gap between leaving and creating, so a press on Play in that turn cannot start
  // something else.
  EXPECT_TRUE(lobby->busy());
  scheduler.runNextTurns();
  // The new room takes its format and timer from the room it replaces. Unlimited accepts the
  // 49-card deck that the other formats refuse.
  EXPECT_EQ(client.calls, (Calls{"leaveRoom", "createPrivateRoom short unlimited red no-timer"}));
  EXPECT_FALSE(lobby->busy());

  // A Standard room and a deck Standard refuses: the room is left and none made.
  client.room = test::FakeLobbyClient::waitingRoom(OnlinePrivateRoomFormat::standard, true);
  client.calls.clear();
  select("extraOnly");
  EXPECT_EQ(client.calls, (Calls{"leaveRoom"}));
}

TEST_F(BattleMatchmakingTest, ANewDeckResendsThePendingInviteAndCancelsItWhenThatFails) {
  openReady();
  client.pending = protocol::OnlinePendingBattleView{
      .inviteId = "invite-1", .friendAccountId = "friend-9", .senderDeckId = "legal",
      .matchMode = OnlineMatchMode::training};
  select("extraOnly");
  // The invite goes out again to the same friend in the same match mode, and the deck is the one
  // thing that changes.
  EXPECT_EQ(client.calls, (Calls{"sendGameInvite extraOnly friend-9 training red"}));
  EXPECT_TRUE(errors.empty());

  client.failing = {"sendGameInvite"};
  client.calls.clear();
  select("short");
  // The short deck is sent too, so the refusal comes from the client and not from a local check.
  // The old invite names the previous deck, so it is then cancelled.
  EXPECT_EQ(client.calls, (Calls{"sendGameInvite short friend-9 training red", "cancelPendingBattle"}));
  EXPECT_EQ(lobby->notice(), pendingBattleStopped);
  EXPECT_TRUE(errors.empty());
}

}  // namespace battle_matchmaking_test
}  // namespace zelk::online::battle
