/*
 * Checks how log entries and their segments are copied with changes. A copy keeps what the call
 * leaves out, replaces what it names, and empties an optional field only through that field's
 * clear flag, which beats a value given in the same call.
 */
#include "models/game_log.h"

#include <gtest/gtest.h>

namespace zelk::engine {
namespace game_log_test {

GameLogEntry drawEntry() {
  return GameLogEntry{.id = "log-1",
                      .sequence = 1,
                      .turnNumber = 1,
                      .phase = GamePhase::draw,
                      .playerId = "p1",
                      .type = GameLogEntryType::draw,
                      .visibility = GameLogVisibility::playerPrivate,
                      .message = "p1 draws a card.",
                      .segments = {GameLogSegment{.text = "p1 draws a card."}},
                      .cardInstanceId = "p1:deck:1",
                      .amount = 1};
}

TEST(GameLogEntry, ClearFlagsWinAndKeptFieldsStay) {
  const auto entry = drawEntry();
  // The amount 2 and clearAmount are passed together on purpose: the flag wins, so the copy has no
  // amount. An argument left out already means "keep", so emptying a field needs a flag of its
  // own.
  const auto cleared = entry.copyWith({.message = "p1 draws.", .amount = 2, .clearCardInstanceId = true, .clearAmount = true});
  EXPECT_FALSE(cleared.amount);
  EXPECT_FALSE(cleared.cardInstanceId);
  EXPECT_EQ(cleared.message, "p1 draws.");
  EXPECT_EQ(cleared.playerId, "p1");
  EXPECT_TRUE(cleared.segments.sharesItemsWith(entry.segments));
  EXPECT_EQ(entry.copyWith(), entry);
}

TEST(GameLogSegment, CopyClearsPrivateFieldsOnRequest) {
  const GameLogSegment segment{.text = "Swordsman",
                               .type = GameLogSegmentType::card,
                               .cardInstanceId = "p1:deck:1",
                               .publicCardId = "TW01-002",
                               .privateOwnerPlayerId = "p1",
                               .privateReplacementText = "a card"};
  const auto shown = segment.copyWith({.clearPrivateOwnerPlayerId = true, .clearPrivateReplacementText = true});
  EXPECT_FALSE(shown.privateOwnerPlayerId);
  EXPECT_FALSE(shown.privateReplacementText);
  EXPECT_EQ(shown.publicCardId, "TW01-002");
  // C++ reserves the word public, so the enumerator ends in an underscore that its printed name
  // must not show.
  EXPECT_EQ(enumName(GameLogVisibility::public_), "public");
}

}  // namespace game_log_test
}  // namespace zelk::engine
