/*
 * Follows restriction effects from routing to the records they leave in the game state.
 * restrictionEffectPlan first decides whether a restriction is a board choice, a direct execution,
 * a choice among Characters and DON!!, or passive. The other tests skip that step and call the
 * detail functions directly, with a pending effect naming the source and an action holding the
 * player's answer. Errors come back as text in the result, and successful runs return a new state
 * whose restriction lists are then inspected.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_effect_restrictions_test {

using detail::BoardEffectAction;
using detail::EffectExecution;
using detail::SpecialEffectAction;
using testing::plainCharacter;
using testing::TestStateBuilder;

// The defaults describe a restriction for this turn with no target and no amount. The key matters
// twice: routing looks at it, and an answer must list its chosen card under the same key.
EffectDefinition restriction(EffectRestrictionAction action, EffectTarget target = EffectTarget::none,
                             EffectRestrictionDuration duration = EffectRestrictionDuration::turn,
                             std::int64_t amount = 0, std::string key = "target") {
  return EffectDefinition({.type = EffectType::restrictionEffect, .target = target, .amount = amount,
                           .selectionKey = std::move(key), .restrictionAction = action,
                           .restrictionDuration = duration});
}

// The ability carries no effects, because these tests hand the effect to the function under test
// as a separate argument.
PendingEffect pendingOf(const GameCard& source) {
  return PendingEffect{.id = "pending-1", .ownerPlayerId = source.ownerPlayerId, .resolverPlayerId = source.ownerPlayerId,
                       .sourceCard = source, .sourceZone = "character",
                       .ability = AbilityDefinition{.key = "r", .window = AbilityWindow::onPlay}};
}

// Player p1 answers. Chosen cards travel in the map under their selection keys and chosen DON!! in
// a list of their own; leaving both empty stands for a player who chose nothing.
GameAction answer(OrderedMap<std::string, std::string> targets = {}, ImmutableList<std::string> don = {}) {
  return GameAction{.type = GameActionType::resolvePendingEffect, .playerId = "p1", .selectedDonIds = std::move(don),
                    .selectedTargets = std::move(targets)};
}

// Turns a plan into a short word the table can compare. noOp reads as passive: such a restriction
// has no step to run when the effect resolves.
const char* route(const EffectDefinition& effect) {
  const auto plan = detail::restrictionEffectPlan(effect);
  if (const auto* special = std::get_if<detail::SpecialEffectPlan>(&plan.kind)) {
    switch (special->action) {
      case SpecialEffectAction::preventRefreshCardOrDon: return "refresh choice";
      case SpecialEffectAction::restrictionEffect: return "execution";
      case SpecialEffectAction::noOp: return "passive";
      default: return "other";
    }
  }
  return std::holds_alternative<detail::BoardEffectPlan>(plan.kind) ? "board" : "other";
}

// Order matters since one action can fit several routes, and target, duration and key decide
// between them.
TEST(RestrictionEffects, RouteInTheirOrder) {
  using A = EffectRestrictionAction;
  using D = EffectRestrictionDuration;
  struct Case {
    EffectDefinition effect;
    const char* route;
  };
  // The first two rows differ in their key alone: "characterOrDon" opens the refresh choice, the
  // default "target" gives a board plan. For effectKo the duration decides, with untilNextTurn
  // executed and turn passive. An attack ban is a board choice on an opponent's Character but
  // passive as a static_ restriction on the source.
  const Case cases[] = {
      {restriction(A::refreshActive, EffectTarget::opponentCharacter, D::turn, 0, "characterOrDon"), "refresh choice"},
      {restriction(A::refreshActive, EffectTarget::opponentCharacter), "board"},
      {restriction(A::attack, EffectTarget::opponentCharacter), "board"},
      {restriction(A::attack, EffectTarget::source, D::static_), "passive"},
      {restriction(A::attackLeader, EffectTarget::opponentCharacter), "execution"},
      {restriction(A::drawByOwnEffect), "execution"},
      {restriction(A::effectKo, EffectTarget::allOwnCharacters, D::untilNextTurn), "execution"},
      {restriction(A::effectKo, EffectTarget::allOwnCharacters, D::turn), "passive"},
      // Kept until the owner's next turn rather than for the battle only.
      {restriction(A::battleKo, EffectTarget::source, D::untilNextTurn), "execution"},
      {restriction(A::battleKo, EffectTarget::opponentCharacter, D::turn), "board"},
      {restriction(A::removal), "passive"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(route(c.effect), c.route) << enumName(c.effect.restrictionAction);
  }
}

// Descriptors are built from the definition alone, so texts and options can be checked without a
// game state.
TEST(RestrictionEffects, BoardDescriptorsCarryTheirMessages) {
  using A = EffectRestrictionAction;
  const auto attack = detail::restrictionBoardEffect(restriction(A::attack, EffectTarget::opponentCharacter));
  EXPECT_EQ(attack.mismatchMessage, "The chosen Leader or Character does not match this effect.");
  EXPECT_EQ(attack.promptMessage, "Choose a Leader or Character.");
  EXPECT_EQ(attack.attackTaxHandCount, 0);
  // The attack tax has its own builder: with no amount set it asks for 2 hand cards, where the
  // plain attack ban above asks for 0.
  EXPECT_EQ(detail::preventAttackBoardEffect(EffectDefinition({.type = EffectType::preventAttackUnlessTrashHand}))
                .attackTaxHandCount,
            2);
  const auto refresh = detail::restrictionBoardEffect(restriction(A::refreshActive, EffectTarget::opponentCharacter));
  EXPECT_EQ(refresh.promptMessage, "Choose a rested Leader or Character.");
  const auto blocker = detail::restrictionBoardEffect(restriction(A::blockerActivation, EffectTarget::opponentCharacter));
  EXPECT_EQ(blocker.promptMessage, "Choose a Blocker.");
  EXPECT_TRUE(blocker.requiresCharacter);
  const auto ko = detail::restrictionBoardEffect(restriction(A::ko, EffectTarget::ownCharacter));
  // The general ko restriction becomes the this-turn board action.
  EXPECT_EQ(ko.action, BoardEffectAction::preventKoThisTurn);
  EXPECT_EQ(ko.notOnFieldMessage, "The chosen Character is not on the field.");
}

// The amount is stored unchanged as the minimum base cost, including -1 and 0, so neither may be
// folded into the other.
TEST(RestrictionEffects, CharacterPlayLocksFollowTheAmountAndExpireWithTheActivePlayer) {
  TestStateBuilder builder;
  const BoardCard source = builder.character("p1", plainCharacter("RE-001", "Source"));
  GameState state = builder.build();
  // The effect belongs to p1 while p2 is active, which keeps the two roles apart: the lock must
  // bind p1 and expire with p2's turn.
  state = state.copyWith({.activePlayerId = "p2"});
  const PendingEffect pending = pendingOf(source.card);
  struct Case {
    std::int64_t amount;
    std::int64_t minBaseCost;
  };
  for (const Case c : {Case{-1, -1}, Case{0, 0}, Case{5, 5}}) {
    const auto effect = restriction(EffectRestrictionAction::characterPlayFromHandByEffects, EffectTarget::none,
                                    EffectRestrictionDuration::turn, c.amount);
    const EffectExecution once = detail::restrictionEffect(state, pending, effect, answer());
    // Runs the same effect again on the result of the first run; a repeat must leave one record,
    // not two.
    const EffectExecution twice = detail::restrictionEffect(once.state, pending, effect, answer());
    ASSERT_EQ(twice.state.characterPlayRestrictions.size(), 1u) << c.amount;
    const CharacterPlayRestriction& record = twice.state.characterPlayRestrictions.front();
    EXPECT_EQ(record.minBaseCost, c.minBaseCost);
    EXPECT_EQ(record.expiresAtEndOfTurnPlayerId, "p2");
    EXPECT_EQ(record.playerId, "p1");
  }
  // Built afresh without the active player set above. The leader restriction below then expires
  // with p1, the owner of the effect.
  const GameState noActive = builder.build();
  const EffectExecution owned = detail::restrictionEffect(
      noActive, pending, restriction(EffectRestrictionAction::drawByOwnEffect), answer());
  EXPECT_TRUE(detail::containsId(owned.state.ownEffectDrawLockedPlayerIds, "p1"));
  const EffectExecution leader = detail::restrictionEffect(
      noActive, pending, restriction(EffectRestrictionAction::attackLeader, EffectTarget::ownLeader), answer());
  // With ownLeader as target the ban goes into a list kept per player, separate from the
  // per-Character list used in the next test.
  ASSERT_EQ(leader.state.playerLeaderAttackRestrictions.size(), 1u);
  EXPECT_EQ(leader.state.playerLeaderAttackRestrictions.front().expiresAtEndOfTurnPlayerId, "p1");
}

// Two ways to answer wrongly give two messages: a card of the wrong kind, and no card at all.
TEST(RestrictionEffects, ALeaderAttackBanNeedsAChosenCharacter) {
  TestStateBuilder builder;
  const BoardCard source = builder.character("p1", plainCharacter("RE-002", "Source"));
  const BoardCard foe = builder.character("p2", plainCharacter("RE-003", "Foe"));
  const GameState state = builder.build();
  const auto effect = restriction(EffectRestrictionAction::attackLeader, EffectTarget::opponentCharacter);
  const std::string leaderId = state.playerById("p2").leader.card.instanceId;
  const PendingEffect pending = pendingOf(source.card);
  using Targets = OrderedMap<std::string, std::string>;
  // The id belongs to a real card of the opponent, but it is the Leader and the effect targets a
  // Character, so being on the board is not enough.
  EXPECT_EQ(detail::restrictionEffect(state, pending, effect, answer(Targets{{"target", leaderId}})).error,
            "Choose a valid Character.");
  EXPECT_EQ(detail::restrictionEffect(state, pending, effect, answer()).error, "Choose a valid target.");
  const EffectExecution banned = detail::restrictionEffect(state, pending, effect, answer(Targets{{"target", foe.card.instanceId}}));
  ASSERT_FALSE(banned.error);
  ASSERT_EQ(banned.state.leaderAttackRestrictions.size(), 1u);
  // The ban is recorded against the chosen Character, not against the source of the effect.
  EXPECT_EQ(banned.state.leaderAttackRestrictions.front().targetInstanceId, foe.card.instanceId);
}

// Character and DON!! answers share one limit and pass through the same function, so the table
// mixes both kinds.
TEST(RestrictionEffects, RefreshPreventionChecksTheChosenCardsAndDon) {
  TestStateBuilder builder;
  const BoardCard source = builder.character("p1", plainCharacter("RE-004", "Source"));
  // The reference leads into the builder, so rested has to be set before build() for the state to
  // contain a rested Character.
  BoardCard& tired = builder.character("p2", plainCharacter("RE-005", "Tired"));
  tired.rested = true;
  const std::string tiredId = tired.card.instanceId;
  builder.costAreaDon("p2", 2, true);
  GameState state = builder.build();
  const std::string donId = state.playerById("p2").costArea[0].id;
  {
    // The lists in a state are immutable. Marking one DON!! therefore means copying the cost area,
    // changing the copy and rebuilding the player and the player list around it.
    std::vector<DonCard> area = state.playerById("p2").costArea.vector();
    area[1].skipNextRefreshActive = true;
    state = state.copyWith({.players = detail::replacePlayer(
                                state.players, state.playerById("p2").copyWith({.costArea = ImmutableList<DonCard>(area)}))});
  }
  // This DON!! already skips its next refresh, so choosing it is refused, with the message about
  // DON!! that is not rested.
  const std::string markedDon = state.playerById("p2").costArea[1].id;
  const auto effect = restriction(EffectRestrictionAction::refreshActive, EffectTarget::opponentCharacter,
                                  EffectRestrictionDuration::turn, 0, "characterOrDon");
  const PendingEffect pending = pendingOf(source.card);
  using Targets = OrderedMap<std::string, std::string>;
  struct Case {
    GameAction action;
    std::optional<std::string> error;
  };
  // One Character plus one DON!! makes two choices against a limit of one. The row naming the same
  // Character twice also exceeds that limit but reports the duplicate, so the check for distinct
  // targets comes first.
  const Case cases[] = {
      {answer(), "Choose a rested Character or DON!!."},
      {answer(Targets{{"characterOrDon", tiredId}, {"characterOrDon1", tiredId}}), "Choose distinct targets."},
      {answer(Targets{{"characterOrDon", tiredId}}, {donId}), "Choose up to 1 targets."},
      {answer({}, {markedDon}), "Chosen DON!! is not rested."},
      {answer(Targets{{"characterOrDon", tiredId}}), std::nullopt},
      {answer({}, {donId}), std::nullopt},
  };
  for (const Case& c : cases) {
    const EffectExecution result = detail::preventRefreshCardOrDonEffect(state, pending, effect, c.action);
    EXPECT_EQ(result.error, c.error);
    if (c.error) {
      // A refused answer must leave no partial mark behind.
      EXPECT_EQ(result.state, state);
    }
  }
  // Indexes 4 and 5 are the two accepted rows of the table, so a row inserted before them means
  // changing these numbers too.
  const auto marked = detail::preventRefreshCardOrDonEffect(state, pending, effect, cases[4].action);
  EXPECT_TRUE(marked.state.playerById("p2").characters.front().skipNextRefreshActive);
  const auto donMarked = detail::preventRefreshCardOrDonEffect(state, pending, effect, cases[5].action);
  EXPECT_TRUE(donMarked.state.playerById("p2").costArea.front().skipNextRefreshActive);
}

// Protection is stored as a list of instance ids taken when the effect runs.
TEST(RestrictionEffects, BattleAndTrashHandProtectionsCoverWhatExistsNow) {
  TestStateBuilder builder;
  const BoardCard source = builder.character("p1", plainCharacter("RE-006", "Source"));
  const GameState state = builder.build();
  const PendingEffect pending = pendingOf(source.card);
  // No battle has been started in this state, so there is nothing to restrict and it comes back
  // equal.
  EXPECT_EQ(detail::preventBlockersThisBattleEffect(state).state, state);
  const EffectExecution protectedNow = detail::protectCurrentOwnCharactersFromBattleKoWithTrashHandEffect(state, pending);
  // The list names p1's Character and leaves out the Leader.
  EXPECT_EQ(protectedNow.state.trashHandBattleKoProtectionThisTurnInstanceIds,
            ImmutableList<std::string>{source.card.instanceId});
  // Targeting the source needs no choice, so an empty answer is accepted. The longer duration
  // fills a different list from the this-turn protection above.
  const EffectExecution untilNext = detail::restrictionEffect(
      state, pending,
      restriction(EffectRestrictionAction::battleKo, EffectTarget::source, EffectRestrictionDuration::untilNextTurn),
      answer());
  EXPECT_EQ(untilNext.state.battleKoProtectionUntilNextTurnInstanceIds, ImmutableList<std::string>{source.card.instanceId});
}

}  // namespace engine_effect_restrictions_test
}  // namespace zelk::engine
