/*
 * Exercises how a life card leaves a player's life by calling the engine's detail functions
 * directly on small built states. Each test takes an immutable GameState, passes it to one
 * function and checks the state that comes back. Where a scenario has several steps, the returned
 * state is the input of the next call. The last test only queries the pending-effect list.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_damage_test {

using testing::TestStateBuilder;

// The definition is a function-local static, built on the first call and then shared, so the
// returned reference stays valid for the whole test run.
const CardDefinition& faceUpRuleLeader() {
  static const CardDefinition leader =
      CardDefinition::leader({.id = "ST13-003", .name = "Face-up Leader", .power = 5000, .life = 4});
  return leader;
}

// Keeps list order, so callers can compare positions as well as membership.
std::vector<std::string> ids(const ImmutableList<GameCard>& cards) {
  std::vector<std::string> out;
  for (const auto& card : cards) out.push_back(card.instanceId);
  return out;
}

TEST(LifeDamage, FaceUpLifeGoesToTheDeckBottomOnlyUnderTheLeaderRule) {
  for (const bool ruleLeader : {false, true}) {
    TestStateBuilder builder;
    if (ruleLeader) builder.leader("p1", faceUpRuleLeader());
    const GameCard up = builder.life("p1", testing::vanillaCharacter(), true);
    const GameCard down = builder.life("p1", testing::vanillaCharacter(), false);
    const GameState state = builder.build();
    EXPECT_EQ(detail::faceUpLifeToHandGoesBottomDeck(state, "p1", up), ruleLeader);
    EXPECT_FALSE(detail::faceUpLifeToHandGoesBottomDeck(state, "p1", down));
    // The fourth argument makes a face-down card count as face up, so the leader alone then
    // decides the answer.
    EXPECT_EQ(detail::faceUpLifeToHandGoesBottomDeck(state, "p1", down, true), ruleLeader);

    const GameState moved = detail::moveLifeCardToHand(state, "p1", up, false);
    const GamePlayer& player = moved.playerById("p1");
    // Two life cards were built and one was moved, so the face-down one remains.
    EXPECT_EQ(player.life.size(), 1u);
    const auto& destination = ruleLeader ? player.deck : player.hand;
    ASSERT_FALSE(destination.empty());
    EXPECT_EQ(destination.back().instanceId, up.instanceId);
  }
}

TEST(LifeDamage, ATakenCardThatLeftTheLifeIsAddedOnceAndAKnownCardStaysPut) {
  TestStateBuilder builder;
  const GameCard taken = builder.life("p1", testing::vanillaCharacter());
  builder.lifeCards("p1", 1);
  const GameState state = builder.build();
  // The card is taken out of life first, so the next call receives a card that its state no longer
  // holds in life.
  const GameState removed = detail::removeLifeCard(state, "p1", taken);
  ASSERT_EQ(removed.playerById("p1").life.size(), 1u);

  const GameState toHand = detail::moveLifeCardToHand(removed, "p1", taken, false);
  EXPECT_EQ(ids(toHand.playerById("p1").hand).back(), taken.instanceId);
  // The second call finds the card already in hand; adding it again would make the hand one
  // larger.
  const GameState again = detail::moveLifeCardToHand(toHand, "p1", taken, false);
  EXPECT_EQ(again.playerById("p1").hand.size(), toHand.playerById("p1").hand.size());
}

TEST(LifeDamage, RemovingTheLastLifeCardHoldsLifeBecameZeroInTheCombatWhenAsked) {
  TestStateBuilder builder;
  const GameCard last = builder.life("p1", testing::vanillaCharacter());
  GameState state = builder.build();
  // The event is held inside the combat, so the state needs one before the removal.
  state = state.copyWith({.combat = CombatState{.attackerPlayerId = "p2", .defenderPlayerId = "p1",
                                                .attackerInstanceId = "a", .targetInstanceId = "t",
                                                .step = CombatStep::trigger}});
  const GameState removed = detail::removeLifeCard(state, "p1", last, true);
  EXPECT_TRUE(removed.playerById("p1").life.empty());
  ASSERT_TRUE(removed.combat);
  const auto& held = removed.combat->deferredDamageEvents;
  ASSERT_FALSE(held.empty());
  EXPECT_EQ(held.back().kind, DamageDeferredEventKind::lifeBecameZero);
  EXPECT_EQ(held.back().playerId, "p1");

  const GameCard stranger{.instanceId = "nowhere", .publicId = "TC-001", .ownerPlayerId = "p1"};
  // A card that is not in life leaves the state equal to its input, even though life holds a card.
  EXPECT_EQ(detail::removeLifeCard(state, "p1", stranger), state);
}

TEST(LifeDamage, ADirectDamageContinuationIsSeenOnAnyPendingEffect) {
  TestStateBuilder builder;
  GameState state = builder.build();
  EXPECT_FALSE(detail::hasPendingDirectDamageContinuation(state));
  const PendingEffect plain{.id = "y", .ownerPlayerId = "p1", .resolverPlayerId = "p1", .sourceCard = {},
                            .sourceZone = "character", .ability = testing::listener(AbilityWindow::onPlay, "k")};
  const PendingEffect marked = plain.copyWith(
      {.storedSelectedTargets = plain.storedSelectedTargets.set("__directDamageContinuation", "true")});
  state = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::vector{plain})});
  EXPECT_FALSE(detail::hasPendingDirectDamageContinuation(state));
  // The marked effect sits second, so a check that stopped at the first entry would fail here.
  state = state.copyWith({.pendingEffects = ImmutableList<PendingEffect>(std::vector{plain, marked})});
  EXPECT_TRUE(detail::hasPendingDirectDamageContinuation(state));
}

}  // namespace engine_damage_test
}  // namespace zelk::engine
