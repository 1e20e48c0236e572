/*
 * Checks how the engine works out what a player may choose for an effect and how the answer is
 * keyed. An effect gives a selection spec, the spec gives candidates from the board and the cost
 * area, and each candidate must also be one the effect can still change. The later tests cover
 * several effects in one pending effect, where candidates are merged and a single answer may serve
 * more than one effect. Apart from the tests on keys and on sharing, each builds a small state and
 * compares instance ids, most of them in exact order.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_effect_selection_test {

using detail::EffectSelectionZone;
using testing::TestStateBuilder;

// The source is p1's Leader, so own and opponent targets are seen from p1, and the Characters a
// test adds are not the source themselves.
PendingEffect pendingOf(const GameState& state, std::vector<EffectDefinition> effects) {
  AbilityDefinition ability = testing::listener(AbilityWindow::onPlay, "select");
  ability.effects = ImmutableList<EffectDefinition>(std::move(effects));
  return PendingEffect{.id = "pending-1-src-select", .ownerPlayerId = "p1", .resolverPlayerId = "p1",
                       .sourceCard = state.playerById("p1").leader.card, .sourceZone = "leader",
                       .ability = ability, .costsPaid = true};
}

// The selection amount comes first and the amount second, and for a K.O. both can say how many
// Characters to choose.
EffectDefinition ko(std::int64_t selectionAmount, std::int64_t amount) {
  return EffectDefinition({.type = EffectType::boardMoveEffect, .target = EffectTarget::opponentCharacter,
                           .amount = amount, .selectionKey = "target", .selectionAmount = selectionAmount,
                           .boardMoveKind = EffectBoardMoveKind::ko});
}

// Here the amount is the change in power and not a number of targets, so the selection amount is
// the separate last argument.
EffectDefinition power(EffectTarget target, std::int64_t amount, std::int64_t selectionAmount = 0) {
  return EffectDefinition({.type = EffectType::modifierEffect, .target = target, .amount = amount,
                           .selectionKey = "target", .modifierKind = EffectModifierKind::power,
                           .selectionAmount = selectionAmount});
}

// One target uses the bare key, several use the key numbered from 1, and an effect without a
// choice has no keys at all.
TEST(EffectSelection, TheTargetCountGivesTheAnswerKeys) {
  using Keys = std::optional<std::vector<std::string>>;
  struct Case {
    std::string name;
    EffectDefinition effect;
    Keys keys;
  };
  // In the K.O. rows the larger of the two amounts sets the count: 1 and 2 give target1 and
  // target2, 1 and 0 give the bare target, 3 and 1 give three keys. A power change of 2000 still
  // asks for one card. Selecting all Characters, or drawing, asks for none.
  const std::vector<Case> cases{
      {"K.O. of amount 2, no selection amount", ko(0, 2), Keys{{"target1", "target2"}}},
      {"K.O. of amount 2, selection amount 1", ko(1, 2), Keys{{"target1", "target2"}}},
      {"K.O. of amount 0, selection amount 1", ko(1, 0), Keys{{"target"}}},
      {"K.O. of selection amount 3", ko(3, 1), Keys{{"target1", "target2", "target3"}}},
      {"power of 2000", power(EffectTarget::opponentCharacter, 2000), Keys{{"target"}}},
      {"every Character", EffectDefinition({.type = EffectType::boardMoveEffect,
                                            .target = EffectTarget::opponentCharacter, .amount = 1,
                                            .selectionMode = EffectSelectionMode::all,
                                            .boardMoveKind = EffectBoardMoveKind::ko}),
       std::nullopt},
      {"draw", EffectDefinition({.type = EffectType::drawCards, .amount = 2}), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::simpleBoardChoiceSelectionKeys(c.effect), c.keys) << c.name;
}

// The order of candidates is part of the contract, so the lists are compared as they stand and not
// sorted first.
TEST(EffectSelection, CandidatesComePlayerByPlayerAndDonAfterEveryBoardCard) {
  TestStateBuilder builder;
  const GameCard a = builder.character("p1", testing::plainCharacter("TC-500", "A")).card;
  builder.stage("p1", CardDefinition::stage({.id = "TS-500", .name = "Stage", .cost = 1}));
  const GameCard b = builder.character("p2", testing::plainCharacter("TC-501", "B")).card;
  builder.costAreaDon("p1", 1);
  const GameState state = builder.build();
  const EffectDefinition rest({.type = EffectType::cardStateEffect, .target = EffectTarget::ownCard,
                               .cardStateAction = EffectCardStateAction::rest});
  // The zones are passed in by the caller, and naming the cost area is what lets DON!! appear
  // among the candidates.
  const auto spec =
      detail::effectSelectionSpecForEffect(rest, {EffectSelectionZone::board, EffectSelectionZone::costAreaDon});
  std::vector<std::string> ids;
  for (const auto& candidate : detail::effectSelectionCandidates(state, "p1", spec)) ids.push_back(candidate.instanceId);
  const GamePlayer& p1 = state.playerById("p1");
  // Within a player the order is Leader, Character, stage, and then the DON!!. Card B is absent
  // because the target is ownCard and the selection is made for p1.
  EXPECT_EQ(ids, (std::vector<std::string>{p1.leader.card.instanceId, a.instanceId, p1.stage->card.instanceId,
                                           p1.costArea[0].id}));

  const auto everyone = detail::boardSelectionSpecForEffect(
      EffectDefinition({.type = EffectType::modifierEffect, .target = EffectTarget::anyCharacter}));
  ids.clear();
  for (const auto& candidate : detail::effectSelectionCandidates(state, "p1", everyone)) ids.push_back(candidate.instanceId);
  // anyCharacter takes in both sides, p1 first, but leaves out the Leaders and the stage.
  EXPECT_EQ(ids, (std::vector<std::string>{a.instanceId, b.instanceId}));
}

// Resting something already rested would change nothing, so rested Characters and rested DON!! are
// both left out.
TEST(EffectSelection, ARestOverBoardAndDonOffersOnlyActiveCards) {
  TestStateBuilder builder;
  BoardCard& rested = builder.character("p2", testing::plainCharacter("TC-510", "Rested"));
  rested.rested = true;
  const GameCard active = builder.character("p2", testing::plainCharacter("TC-511", "Active")).card;
  // The rested DON!! goes in first, which puts the active one at index 1 of the cost area.
  builder.costAreaDon("p2", 1, true);
  builder.costAreaDon("p2", 1);
  const GameState state = builder.build();
  const EffectDefinition rest({.type = EffectType::cardStateEffect, .target = EffectTarget::opponentCharacter,
                               .cardStateAction = EffectCardStateAction::rest,
                               .cardStateSubject = EffectCardStateSubject::characterOrDon});
  const PendingEffect pending = pendingOf(state, {rest});

  std::vector<std::string> board;
  for (const auto& view : detail::cardOrDonStateBoardTargets(state, pending, rest)) board.push_back(view.instanceId);
  EXPECT_EQ(board, std::vector<std::string>{active.instanceId});
  const auto dons = detail::cardOrDonStateDonTargets(state, pending, rest);
  ASSERT_EQ(dons.size(), 1u);
  EXPECT_EQ(dons[0].instanceId, state.playerById("p2").costArea[1].id);
  // The label counts the place in the cost area from 1. The single DON!! offered is therefore "DON
  // 2" and not "DON 1", so filtering must not renumber the rest.
  EXPECT_EQ(dons[0].label, "DON 2");
}

// Matching takes more than being in the target group: the kind of action, the stored battle target
// and standing restrictions can each rule a card out.
TEST(EffectSelection, ATargetMustBeOfTheRightKindAndStillBeAffected) {
  TestStateBuilder builder;
  const GameCard target = builder.character("p2", testing::plainCharacter("TC-520", "Target")).card;
  const GameCard other = builder.character("p2", testing::plainCharacter("TC-521", "Other")).card;
  GameState state = builder.build();
  const GameCard leader = state.playerById("p2").leader.card;
  const detail::BoardLocation onLeader{.isLeader = true, .playerId = "p2", .instanceId = leader.instanceId};
  const detail::BoardLocation onTarget{.playerId = "p2", .instanceId = target.instanceId};
  const detail::BoardLocation onOther{.playerId = "p2", .instanceId = other.instanceId};
  // An action without answers, so each match is judged on the effect, the pending effect and the
  // state alone.
  const GameAction probe = detail::probeAction("p1", {});

  const EffectDefinition koLeaderOrCharacter({.type = EffectType::boardMoveEffect,
                                              .target = EffectTarget::opponentLeaderOrCharacter,
                                              .boardMoveKind = EffectBoardMoveKind::ko});
  // A Leader cannot be K.O.'d, so it is refused even though the target group includes Leaders; the
  // power change below has the same group and accepts it.
  EXPECT_FALSE(detail::simpleBoardTargetMatches(state, pendingOf(state, {koLeaderOrCharacter}), koLeaderOrCharacter,
                                                onLeader, probe));
  const EffectDefinition boost = power(EffectTarget::opponentLeaderOrCharacter, 1000);
  EXPECT_TRUE(detail::simpleBoardTargetMatches(state, pendingOf(state, {boost}), boost, onLeader, probe));

  const EffectDefinition battleTarget = power(EffectTarget::opponentBattleTargetCharacter, -1000);
  PendingEffect pending = pendingOf(state, {battleTarget});
  // The battle target is read from the pending effect under a reserved key. Both Characters belong
  // to the opponent, but only the one whose id is stored there matches.
  pending = pending.copyWith({.storedSelectedTargets = OrderedMap<std::string, std::string>{
                                  {"__battleTarget", target.instanceId}}});
  EXPECT_TRUE(detail::simpleBoardTargetMatches(state, pending, battleTarget, onTarget, probe));
  EXPECT_FALSE(detail::simpleBoardTargetMatches(state, pending, battleTarget, onOther, probe));

  const EffectDefinition rest({.type = EffectType::cardStateEffect, .target = EffectTarget::opponentCharacter,
                               .cardStateAction = EffectCardStateAction::rest});
  EXPECT_TRUE(detail::simpleBoardTargetMatches(state, pendingOf(state, {rest}), rest, onTarget, probe));
  // The same call succeeded just before this change, so the restriction on that card is the sole
  // reason it fails now.
  state = state.copyWith({.restRestrictions = ImmutableList<RestRestriction>{
                              RestRestriction{.targetInstanceId = target.instanceId, .sourceInstanceId = "x",
                                              .expiresAtEndOfTurnPlayerId = "p2"}}});
  EXPECT_FALSE(detail::simpleBoardTargetMatches(state, pendingOf(state, {rest}), rest, onTarget, probe));
}

// The first effect lists the opponent's Character and the second would list both. Since the first
// sighting fixes the place, the opponent's card comes before p1's own, the reverse of the order
// anyCharacter gives by itself.
TEST(EffectSelection, OverlappingEffectsListEachCardOnceInFirstSeenOrder) {
  TestStateBuilder builder;
  const GameCard own = builder.character("p1", testing::plainCharacter("TC-530", "Own")).card;
  const GameCard theirs = builder.character("p2", testing::plainCharacter("TC-531", "Theirs")).card;
  const GameState state = builder.build();
  const EffectDefinition opponents = power(EffectTarget::opponentCharacter, 1000);
  const EffectDefinition anyone = power(EffectTarget::anyCharacter, 1000);
  std::vector<std::string> ids;
  for (const auto& target : detail::simpleBoardChoiceCandidates(state, pendingOf(state, {opponents, anyone}),
                                                                {opponents, anyone})) {
    ids.push_back(target.located.instanceId);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{theirs.instanceId, own.instanceId}));
}

// Sharing a pending choice is the looser test and ignores the card filters. Answering together is
// stricter: a card costing 5 would suit the open effect but not the one limited to cost 3.
TEST(EffectSelection, EffectsShareAChoiceWhenTheyMatchAndAnswerItTogetherWhenTheirFiltersAgree) {
  EffectDefinition cheap = power(EffectTarget::opponentCharacter, 1000);
  cheap.filter.maxCost = 3;
  const EffectDefinition any = power(EffectTarget::opponentCharacter, 1000);
  EXPECT_TRUE(detail::simpleBoardChoiceEffectsCanSharePending({cheap, any}));
  EXPECT_FALSE(detail::simpleBoardChoiceEffectsAreCompatible({cheap, any}));
  EXPECT_TRUE(detail::simpleBoardChoiceEffectsAreCompatible({any, any}));
  // The filters agree here, but 1000 and 2000 are different changes, and that is enough to prevent
  // sharing.
  EXPECT_FALSE(detail::simpleBoardChoiceEffectsCanSharePending({any, power(EffectTarget::opponentCharacter, 2000)}));
  // An empty list counts as no match, so a caller cannot take "nothing differs" for agreement.
  EXPECT_FALSE(detail::simpleBoardChoiceEffectsMatch({}, false));
}

// A chosen card may be useless to the first effect and still be needed by a later one, so the
// check has to look at the whole list of effects.
TEST(EffectSelection, ACardTheRestCannotAffectIsOfferedWhenALaterStepReusesTheAnswer) {
  TestStateBuilder builder;
  BoardCard& rested = builder.character("p2", testing::plainCharacter("TC-540", "Already Rested"));
  rested.rested = true;
  const detail::BoardLocation located{.playerId = "p2", .instanceId = rested.card.instanceId};
  const GameState state = builder.build();
  const EffectDefinition rest({.type = EffectType::cardStateEffect, .target = EffectTarget::opponentCharacter,
                               .cardStateAction = EffectCardStateAction::rest});
  EffectDefinition weaken = power(EffectTarget::opponentCharacter, -1000);
  // Both settings tie the power change to the earlier choice: it resolves in a later step and
  // takes over the answer already given.
  weaken.resolutionStep = 1;
  weaken.reusePreviousSelection = true;
  const GameAction probe = detail::probeAction("p1", {{"target", located.instanceId}});
  // Alone, the rest refuses a rested Character. With the power change behind it the same card is
  // accepted, because losing 1000 power still affects it; the probe and the location are identical
  // in both calls.
  EXPECT_FALSE(detail::simpleBoardTargetMatches(state, pendingOf(state, {rest}), rest, located, probe));
  EXPECT_TRUE(detail::simpleBoardTargetMatches(state, pendingOf(state, {rest, weaken}), rest, located, probe));
}

}  // namespace engine_effect_selection_test
}  // namespace zelk::engine
