/*
 * Launches the two local modes from the lobby and checks the session they build, how it ends and
 * how online matchmaking is stopped beforehand. openIn stores a mode, loads the lobby and clears
 * the recorded calls; playSelectedMode then opens the opponent's deck picker, and choosePickerDeck
 * stops whatever is pending online and creates the match host. The lobby holds that host until its
 * close() is called.
 */
#include "battle/battle_screen.h"

#include "battle/fake_battle_lobby.h"
#include "battle/local_self_game_session.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zelk::online::battle {
namespace battle_solo_launch_test {

using protocol::OnlineRankedFormat;
using test::onlineDeck;
using Calls = std::vector<std::string>;

class BattleSoloLaunchTest : public test::BattleLobbyTest {
 protected:
  BattleSoloLaunchTest() {
    client.deckList = {onlineDeck("mine", "Mine"), onlineDeck("theirs", "Theirs", test::blueLeader.id, 3)};
  }

  // The mode is stored before open() because loading reads it. Clearing the calls afterwards
  // leaves only those made by the launch.
  void openIn(const char* mode) {
    store->setString("zelk_ui_battle_mode_v1.account-1", mode);
    open();
    ASSERT_EQ(lobby->pageState(), "ready");
    client.calls.clear();
  }
};

TEST_F(BattleSoloLaunchTest, BothModesBuildTheirSessionFromTheTwoDecksAndItEndsWithItsPage) {
  // Both modes run through the same steps and differ only in the training flag. Each round closes
  // its host, so the second starts without a match.
  for (const bool training : {false, true}) {
    openIn(training ? "trainingSolo" : "soloVsSelf");
    lobby->playSelectedMode();
    ASSERT_TRUE(lobby->pickerOpen());
    EXPECT_EQ(lobby->pickerKeyPrefix(), "battle-solo-opponent-deck-picker");
    EXPECT_EQ(lobby->pickerTitle(), "Choose opponent's deck");
    EXPECT_EQ(lobby->pickerItems().size(), 2u);
    lobby->choosePickerDeck("theirs");

    auto* host = lobby->localMatchHost();
    ASSERT_NE(host, nullptr);
    auto& session = host->session();
    EXPECT_EQ(session.trainingMode(), training);
    const auto room = session.room();
    ASSERT_TRUE(room.has_value());
    ASSERT_EQ(room->players.size(), 2u);
    // The first seat gets the lobby's selected deck, which is the first listed one as none was
    // stored, and the second seat gets the deck picked for the opponent.
    EXPECT_EQ(room->players[0].displayName, "Deck 1");
    EXPECT_EQ(room->players[0].deckName, "Mine");
    EXPECT_EQ(room->players[1].displayName, "Deck 2");
    EXPECT_EQ(room->players[1].deckName, "Theirs");
    EXPECT_EQ(host->cardsById().size(), 4u);
    // Nothing was pending online, so a local match sends no request at all.
    EXPECT_TRUE(client.calls.empty());

    // The spy is attached once the host exists, so it counts only the change caused by closing.
    QSignalSpy hostChanged(lobby.get(), &BattleScreenController::localMatchHostChanged);
    host->close();
    EXPECT_TRUE(session.disposed());
    EXPECT_EQ(lobby->localMatchHost(), nullptr);
    EXPECT_EQ(hostChanged.count(), 1);
  }
}

TEST_F(BattleSoloLaunchTest, OnlineMatchmakingStopsInOrderAndAFailureSkipsTheRestButNotTheMatch) {
  openIn("soloVsSelf");
  // A pending invitation, a queue search and a waiting room are all set at once, so the order in
  // which they are given up can be seen.
  client.pending = protocol::OnlinePendingBattleView{.inviteId = "invite-1", .friendAccountId = "friend-9"};
  client.queue = {.searching = true, .format = OnlineRankedFormat::standard, .deckId = "mine"};
  client.room = test::FakeLobbyClient::waitingRoom(protocol::OnlinePrivateRoomFormat::unlimited, true);
  lobby->playSelectedMode();
  // Dismissing the picker leaves everything as it was.
  lobby->dismissPicker();
  EXPECT_TRUE(client.calls.empty());
  EXPECT_EQ(lobby->localMatchHost(), nullptr);

  lobby->playSelectedMode();
  lobby->choosePickerDeck("mine");
  EXPECT_EQ(client.calls, (Calls{"cancelPendingBattle", "leaveRankedQueue", "leaveRoom"}));
  ASSERT_NE(lobby->localMatchHost(), nullptr);
  // Ends the first match so that the next launch starts without a host.
  lobby->localMatchHost()->close();

  client.pending = protocol::OnlinePendingBattleView{.inviteId = "invite-2", .friendAccountId = "friend-9"};
  client.queue = {.searching = true, .format = OnlineRankedFormat::extra, .deckId = "mine"};
  client.failing = {"cancelPendingBattle"};
  client.calls.clear();
  lobby->playSelectedMode();
  lobby->choosePickerDeck("theirs");
  // The refused cancellation ends the sequence, so the queue is not left although it is still
  // searching. The error is reported, and the match opens all the same.
  EXPECT_EQ(client.calls, (Calls{"cancelPendingBattle"}));
  EXPECT_EQ(errors, (std::vector<std::string>{"Suppressed user-facing error: cancelPendingBattle refused."}));
  EXPECT_NE(lobby->localMatchHost(), nullptr);
}

TEST_F(BattleSoloLaunchTest, WithoutADeckANoticeShowsForFourSecondsAndNoPickerOpens) {
  client.deckList.clear();
  // Both the client's current decks and the list it returns are emptied, so loading cannot bring a
  // deck back.
  client.listedDecks = std::vector<protocol::OnlineSavedDeck>{};
  openIn("trainingSolo");
  // Play is disabled without decks; the launch itself still refuses.
  EXPECT_FALSE(lobby->playEnabled());
  lobby->playSelectedMode();
  EXPECT_FALSE(lobby->pickerOpen());
  EXPECT_EQ(lobby->notice(), "Choose a deck first.");
  // The notice lasts exactly 4000 milliseconds: it is still there at 3999 and gone one later.
  scheduler.advance(std::chrono::milliseconds(3999));
  EXPECT_EQ(lobby->notice(), "Choose a deck first.");
  scheduler.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(lobby->notice(), "");
}

}  // namespace battle_solo_launch_test
}  // namespace zelk::online::battle
