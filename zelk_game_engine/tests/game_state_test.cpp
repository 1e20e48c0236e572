/*
 * Checks the match state: copying with changes, finding players, and resolving card ids to
 * definitions. Copies share the lists and maps they don't replace and leave their source as it
 * was. A failed player lookup raises StateError, while a missing card raises an exception whose
 * message is built from the lookup context, and the last test checks that exception on its own.
 */
#include "models/game_state.h"

#include <gtest/gtest.h>

#include "engine_errors.h"
#include "model_builders.h"
#include "models/missing_card_definition_exception.h"

namespace zelk::engine {
namespace game_state_test {

using testing::twoPlayerState;

// Builds a battle of p1 against the leader of p2 at the attack step. Only the attacker varies, so
// two calls with different ids give battles that can be told apart.
CombatState combatOf(const std::string& attacker) {
  return CombatState{.attackerPlayerId = "p1",
                     .defenderPlayerId = "p2",
                     .attackerInstanceId = attacker,
                     .targetInstanceId = "p2:leader",
                     .step = CombatStep::attack};
}

TEST(GameState, CopyWithoutChangesSharesEveryListAndMap) {
  // The starting state is given a log line first, so that the check on a shared log is made on a
  // list with something in it.
  const auto state = twoPlayerState().copyWith({.eventLog = RuleLogLines{"Turn passes to p1."}});
  const auto copy = state.copyWith();
  EXPECT_TRUE(copy.players.sharesItemsWith(state.players));
  EXPECT_TRUE(copy.cardDefinitions.sharesEntriesWith(state.cardDefinitions));
  EXPECT_TRUE(copy.eventLog.sharesItemsWith(state.eventLog));
  EXPECT_EQ(copy, state);
}

TEST(GameState, CopyReplacesOnlyTheNamedFields) {
  const auto state = twoPlayerState().copyWith({.activePlayerId = "p1", .winnerPlayerId = "p2"});
  const auto next = state.copyWith({.phase = GamePhase::main, .turnNumber = state.turnNumber + 1});
  EXPECT_EQ(next.phase, GamePhase::main);
  // The starting state is at turn 0, so 0 + 1 gives 1 here.
  EXPECT_EQ(next.turnNumber, 1);
  EXPECT_EQ(next.activePlayerId, "p1") << "an absent argument keeps the old value";
  EXPECT_EQ(next.winnerPlayerId, "p2");
  EXPECT_TRUE(next.players.sharesItemsWith(state.players));
  EXPECT_EQ(state.phase, GamePhase::setup) << "the source record is never changed";
}

TEST(GameState, ClearCombatWinsOverAGivenCombat) {
  const auto inBattle = twoPlayerState().copyWith({.combat = combatOf("p1:leader")});
  ASSERT_TRUE(inBattle.combat);
  EXPECT_FALSE(inBattle.copyWith({.combat = combatOf("p1:deck:1"), .clearCombat = true}).combat);
  EXPECT_EQ(inBattle.copyWith({}).combat, inBattle.combat);
}

TEST(GameState, OtherPlayerIdIsSymmetricAndFallsBackToTheFirstPlayer) {
  const auto state = twoPlayerState();
  EXPECT_EQ(state.otherPlayerId("p1"), "p2");
  EXPECT_EQ(state.otherPlayerId("p2"), "p1");
  // An id that belongs to neither player raises nothing and yields p1, so an answer from
  // otherPlayerId is no proof that the given id is in the match.
  EXPECT_EQ(state.otherPlayerId("spectator"), "p1");
}

TEST(GameState, PlayerByIdFindsThePlayerAndRefusesAForeignId) {
  const auto state = twoPlayerState();
  EXPECT_EQ(state.playerById("p2").displayName, "Player p2");
  EXPECT_THROW((void)state.playerById("p3"), StateError);
}

TEST(GameState, UnknownCardIdResolvesToThePlaceholderEvenWithoutDefinitions) {
  // This state holds no card definitions, so the placeholder for the unknown id can't come from
  // the map.
  const GameState empty{.matchId = "m", .firstPlayerId = "p1"};
  const auto unknown = empty.definitionFor("__UNKNOWN__");
  EXPECT_EQ(unknown.type, CardType::unknown);
  EXPECT_EQ(unknown.name, "Unknown card");
  EXPECT_EQ(twoPlayerState().definitionFor("TW01-002").name, "Swordsman");
}

TEST(GameState, MissingDefinitionRaisesWithTheLookupContextInItsMessage) {
  const auto state = twoPlayerState();
  try {
    (void)state.definitionFor("TW09-404");
    // Reached only when the lookup returns normally; without it a lookup that stopped raising
    // would let the test pass.
    FAIL() << "expected MissingCardDefinitionException";
  } catch (const MissingCardDefinitionException& missing) {
    EXPECT_EQ(missing.message(), "Missing card definition for \"TW09-404\".");
    EXPECT_EQ(missing.publicId(), "TW09-404");
    EXPECT_FALSE(missing.actionType());
  }
  try {
    (void)state.definitionFor("TW09-404",
                              {.zone = "hand", .ownerPlayerId = "p1", .actionType = GameActionType::training});
    FAIL() << "expected MissingCardDefinitionException";
  } catch (const MissingCardDefinitionException& missing) {
    // Each context field that is present is appended as name=value in the order zone, owner,
    // action. The lookup above without context ends right after the quoted id.
    EXPECT_EQ(missing.message(), "Missing card definition for \"TW09-404\". zone=hand owner=p1 action=training");
    EXPECT_EQ(missing.toString(),
              "MissingCardDefinitionException: Missing card definition for \"TW09-404\". zone=hand owner=p1 "
              "action=training");
  }
}

TEST(MissingCardDefinitionException, FillsInTheActionTypeOnlyWhenAbsent) {
  const MissingCardDefinitionException bare("TW09-404", std::nullopt, "p2");
  EXPECT_EQ(bare.withDefaultActionType(GameActionType::playCard).message(),
            "Missing card definition for \"TW09-404\". owner=p2 action=playCard");
  // This one already names training, so the default playCard must not replace it; the bare one
  // above takes the default and keeps its owner.
  const MissingCardDefinitionException typed("TW09-404", std::nullopt, std::nullopt, GameActionType::training);
  EXPECT_EQ(typed.withDefaultActionType(GameActionType::playCard).actionType(), GameActionType::training);
}

}  // namespace game_state_test
}  // namespace zelk::engine
