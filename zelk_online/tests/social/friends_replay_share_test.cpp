/*
 * Checks what a shared replay shows to the friend who receives it: the summary turned to their
 * side, the match card's values and bar sizes, and a deck rebuilt from a game's opening state. The
 * functions are called directly on values built here, without a window or server. `rankedSummary`
 * gives the sender's view, which the tests turn round or vary field by field.
 */
#include "social/friends_replay_share.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zelk::online::social {
namespace friends_replay_share_test {

// The sender's side, "acc-a", is filled in more fully than the other: its deck, game count and
// rating change have no counterpart for "acc-b". Turning the summary round therefore has to leave
// some fields empty.
protocol::OnlineReplaySummary rankedSummary(std::string result) {
  protocol::OnlineReplaySummary summary;
  summary.replayId = "replay-1";
  summary.matchId = "match-1";
  summary.opponentDisplayName = "Bea";
  summary.selfPlayerId = "acc-a";
  summary.opponentPlayerId = "acc-b";
  summary.selfLeaderId = "TW01-001";
  summary.opponentLeaderId = "TW02-001";
  summary.result = std::move(result);
  summary.turnCount = 9;
  summary.selfDeck = protocol::OnlineDeckShareView{.name = "Mine", .leaderId = "TW01-001"};
  summary.selfRankedRating = 1500;
  summary.opponentRankedRating = 1400;
  summary.selfRankedGames = 12;
  summary.selfRankedDelta = 25;
  summary.rankedSeriesId = "series-1";
  return summary;
}

TEST(FriendsReplayShare, TheReceiverSeesTheMatchFromTheirOwnSide) {
  const auto summary = rankedSummary("win");
  const auto turned = friendReplayFromRecipientPerspective(summary, "ada");
  EXPECT_EQ(turned.opponentDisplayName, "ada");
  EXPECT_EQ(turned.selfPlayerId, "acc-b");
  EXPECT_EQ(turned.opponentPlayerId, "acc-a");
  EXPECT_EQ(turned.selfLeaderId, "TW02-001");
  EXPECT_EQ(turned.opponentLeaderId, "TW01-001");
  // The sender's deck moves to the opponent's place, and nothing is known of the receiver's own
  // deck, so it stays empty instead of repeating the sender's.
  EXPECT_FALSE(turned.selfDeck);
  EXPECT_EQ(turned.opponentDeck->name, "Mine");
  EXPECT_EQ(turned.selfRankedRating, 1400);
  EXPECT_EQ(turned.opponentRankedGames, 12);
  // The count of 12 games has moved to the opponent. The rating change of 25 belongs to the sender
  // alone and is dropped.
  EXPECT_FALSE(turned.selfRankedGames);
  EXPECT_FALSE(turned.selfRankedDelta);
  EXPECT_EQ(turned.replayId, "replay-1");
  EXPECT_EQ(turned.turnCount, 9);
  EXPECT_EQ(turned.rankedSeriesId, "series-1");

  // Only a win and a loss trade places: a drawn match reads the same to both.
  for (const auto& [given, seen] : std::vector<std::pair<std::string, std::string>>{
           {"win", "loss"}, {"loss", "win"}, {"draw", "draw"}, {"", ""}}) {
    EXPECT_EQ(friendReplayFromRecipientPerspective(rankedSummary(given), "ada").result, seen) << given;
  }
  EXPECT_EQ(matchCardResultText(rankedSummary("win")), "Victory");
  EXPECT_EQ(matchCardResultText(rankedSummary("draw")), "Defeat");
}

TEST(FriendsReplayShare, ActionBarSizesFollowTheGivenWidth) {
  struct Case {
    double width;
    bool share;
    double date, button;
  };
  // The numbers fit two buttons sharing what the date and 30 of spacing leave: at 260 that is (260
  // - 96 - 30) / 2 = 67, and at 200 it is 37. Wide bars stop at 160, and at 50 the size is held at
  // 0 instead of going negative. Without sharing, 300 is already enough for a full button.
  const std::vector<Case> cases{{680, true, 150, 160}, {260, true, 96, 67}, {800, true, 150, 160},
                                {200, true, 96, 37},   {50, true, 96, 0},   {300, false, 96, 160}};
  for (const auto& c : cases) {
    const auto bar = matchCardBarLayout(c.width, c.share);
    EXPECT_DOUBLE_EQ(bar.dateWidth, c.date) << c.width;
    EXPECT_DOUBLE_EQ(bar.buttonWidth, c.button) << c.width;
  }
}

TEST(FriendsReplayShare, CardValuesShowBountiesAndTheRatingMove) {
  auto summary = rankedSummary("loss");
  summary.selfRankedDelta = -1500;
  const auto values = matchCardValues(summary, "Ada");
  EXPECT_EQ(values["result"].toString(), "Defeat");
  EXPECT_EQ(values["selfName"].toString(), "Ada");
  // Both sides have a rating, but only the player has a count of games; the opponent's 1400 alone
  // does not show as a bounty.
  EXPECT_EQ(values["opponentBounty"].toString(), "No bounty yet");
  EXPECT_NE(values["selfBounty"].toString(), "No bounty yet");
  EXPECT_TRUE(values["deltaNegative"].toBool());
  // Only the grouped digits are looked for, which leaves the sign and wording around them free.
  EXPECT_TRUE(values["deltaText"].toString().contains("1,500")) << values["deltaText"].toString().toStdString();
  // A change of zero is a known value that is not negative, while a missing one leaves the text
  // empty.
  summary.selfRankedDelta = 0;
  EXPECT_FALSE(matchCardValues(summary, "Ada")["deltaNegative"].toBool());
  summary.selfRankedDelta.reset();
  EXPECT_TRUE(matchCardValues(summary, "Ada")["deltaText"].toString().isEmpty());
}

// Copies of one card get the same instance id here, so the expected counts hold only if copies are
// counted by public id and not told apart by instance.
engine::GameCard card(const std::string& id) { return {.instanceId = id + "#", .publicId = id, .ownerPlayerId = "p"}; }

TEST(FriendsReplayShare, RebuildsAPlayersDeckFromTheOpeningStateOutsideLeaderAndDon) {
  engine::GamePlayer player;
  player.playerId = "acc-b";
  player.displayName = "Bea";
  player.leader.card = card("TW02-001");
  // The cards are spread over the zones on purpose: TW01-004 is twice in the deck and once in
  // hand, making 3, and TW01-009 is once in the deck and once in life, making 2. With one card
  // each in the trash, among the characters and on the stage, that makes five different cards.
  player.deck = {card("TW01-004"), card("TW01-004"), card("TW01-009")};
  player.hand = {card("TW01-004")};
  player.life = {engine::LifeCard{.card = card("TW01-009")}};
  player.trash = {card("TW01-012")};
  engine::BoardCard character;
  character.card = card("TW01-013");
  player.characters = {character};
  player.stage = engine::StageCard{.card = card("TW01-090")};
  player.donDeck = {engine::DonCard{.id = "don-1"}};
  engine::GameState state;
  engine::GamePlayer other;
  other.playerId = "acc-a";
  // The wanted player comes second, so the deck must be found by player id and not by position.
  state.players = {other, player};
  // `set` returns the changed map, so its result has to be assigned back.
  state.cardDefinitions = state.cardDefinitions.set(
      "TW01-004", engine::CardDefinition::character({.id = "TW01-004", .name = "Four", .cost = 1, .power = 1000}));

  const auto deck = replayDeckFromOpeningState(state, "acc-b");
  EXPECT_EQ(deck.name, "Bea deck");
  EXPECT_EQ(deck.leaderId, "TW02-001");
  EXPECT_TRUE(deck.cardOrder.empty());
  EXPECT_FALSE(deck.ignoreDefaultCopyLimit);
  EXPECT_EQ(deck.cards.size(), 5u);
  EXPECT_EQ(*deck.cards.find("TW01-004"), 3);
  EXPECT_EQ(*deck.cards.find("TW01-009"), 2);
  EXPECT_EQ(*deck.cards.find("TW01-090"), 1);
  EXPECT_FALSE(deck.cards.contains("TW02-001"));
  // Only TW01-004 has a definition in the state; the other four cards are counted without one.
  ASSERT_EQ(deck.cardDefinitions.size(), 1u);

  try {
    (void)replayDeckFromOpeningState(state, "acc-z");
    // Reached only when nothing was thrown. An exception of another type passes the handler and
    // fails the test as well.
    ADD_FAILURE() << "a player the replay lacks has no deck";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Replay deck not found.");
  }
}

}  // namespace friends_replay_share_test
}  // namespace zelk::online::social
