/*
 * Checks the short captions the engine puts on cards under some effect, such as "+2000" or "No
 * Attack", by building a game state and reading the label map computed from it. The board tests
 * set modifiers, locks or combat on a TestStateBuilder board or through copyWith, then look up
 * labels by card instance id. Captions are compared as whole ordered lists, so a change in label
 * order fails a test just as a missing label does. The last test also ties the map to the view
 * handed to both players.
 */
#include <gtest/gtest.h>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"

namespace zelk::engine {
namespace engine_effect_labels_test {

using testing::plainCharacter;
using testing::TestStateBuilder;

using Captions = std::vector<std::string>;

// Keeps the label order and drops id, kind and source. A card without an entry gives an empty
// list, so tests that must tell a missing entry from an empty one call find on the map instead.
Captions captionsOf(const GameState& state, const std::string& instanceId) {
  const auto labels = detail::cardEffectLabelsByInstanceId(state);
  Captions captions;
  if (const auto* list = labels.find(instanceId)) {
    for (const auto& label : *list) captions.push_back(label.text);
  }
  return captions;
}

TEST(CardEffectLabels, SignedAmounts) {
  EXPECT_EQ(detail::signedEffectAmount(1000), "+1000");
  EXPECT_EQ(detail::signedEffectAmount(-1000), "-1000");
  // Zero carries no sign, so the plus belongs to positive amounts and not to everything that is
  // not negative.
  EXPECT_EQ(detail::signedEffectAmount(0), "0");
}

TEST(CardEffectLabels, ModifiersAreSummedAndEachCaptionShownOnce) {
  TestStateBuilder builder;
  BoardCard& guarded = builder.character("p1", plainCharacter("TC-1", "Guarded"));
  // Both protections share the caption "No K.O." and must collapse into one label. The one kept
  // has the battle id, as the full comparison below shows.
  guarded.protectedFromKoThisBattle = true;
  guarded.protectedFromKoThisTurn = true;
  // These two cancel, 2000 - 2000 = 0, and a zero sum gets no power label. That is why the
  // protection is the one label on this card.
  guarded.powerModifierThisTurn = 2000;
  guarded.powerModifierUntilNextTurn = -2000;
  BoardCard& raised = builder.character("p1", plainCharacter("TC-2", "Raised", 2));
  // A plain field and a list entry feed the same sum: 1000 + 1000 shows as one "+2000", not as two
  // captions.
  raised.powerModifierThisTurn = 1000;
  raised.powerModifiersUntilTurnEnd = ImmutableList<TurnEndPowerModifier>{{1000, "p1", 1}};
  // The caption shows the resulting cost, not the change, and stops at zero: 2 - 5 would be -3 but
  // reads "Cost 0".
  raised.costModifierThisTurn = -5;
  raised.temporaryKeywords = ImmutableList<CardKeyword>{CardKeyword::rush};
  raised.temporaryKeywordsThisBattle = ImmutableList<CardKeyword>{CardKeyword::rush};
  const std::string guardedId = guarded.card.instanceId;
  const std::string raisedId = raised.card.instanceId;
  const GameState state = builder.build();

  const auto labels = detail::cardEffectLabelsByInstanceId(state);
  ASSERT_TRUE(labels.find(guardedId));
  const auto& guardedLabels = *labels.find(guardedId);
  ASSERT_EQ(guardedLabels.size(), 1u);
  EXPECT_EQ(guardedLabels[0], (CardEffectLabel{"temporary-protection:ko-this-battle", "No K.O.",
                                               CardEffectLabelKind::protection, std::nullopt}));
  EXPECT_EQ(captionsOf(state, raisedId), (Captions{"Rush", "+2000", "Cost 0"}));
  // A card with nothing to show has no key in the map at all.
  EXPECT_FALSE(labels.find(state.playerById("p2").leader.card.instanceId));
}

TEST(CardEffectLabels, ATurnOverrideBeatsAStaticOne) {
  TestStateBuilder builder;
  const EffectDefinition setBase({.type = EffectType::modifierEffect, .target = EffectTarget::source, .amount = 7000,
                                  .modifierKind = EffectModifierKind::basePower,
                                  .modifierOperation = EffectModifierOperation::set});
  BoardCard& card = builder.character(
      "p1", CardDefinition::character({.id = "TC-1", .name = "Based", .cost = 3, .power = 4000,
                                       .abilities = ImmutableList<AbilityDefinition>{
                                           testing::staticAbility("TC-1-static", {setBase})}}));
  const std::string id = card.card.instanceId;
  const GameState statically = builder.build();
  EXPECT_EQ(captionsOf(statically, id), (Captions{"Base 7000"}));
  // The reference still points at the character inside the builder, so this write reaches the next
  // build. The turn value replaces the static 7000 although it is lower, so the rule is precedence
  // and not the larger number.
  card.basePowerOverrideThisTurn = 2000;
  EXPECT_EQ(captionsOf(builder.build(), id), (Captions{"Base 2000"}));
}

TEST(CardEffectLabels, PlayerLocksShowOnTheLeader) {
  const EffectDefinition negateOwnOnPlay({.type = EffectType::negateOwnOnPlayEffects});
  TestStateBuilder builder;
  builder.leader("p1", CardDefinition::leader({.id = "TL-9", .name = "Quiet", .power = 5000, .life = 5,
                                               .abilities = ImmutableList<AbilityDefinition>{testing::staticAbility(
                                                   "TL-9-static", {negateOwnOnPlay})}}));
  GameState state = builder.build();
  const std::string p1Leader = state.playerById("p1").leader.card.instanceId;
  const std::string p2Leader = state.playerById("p2").leader.card.instanceId;
  // These records name a player, not a card, so the leader is where they show. The two reductions
  // for p1 are added, 1 + 2, into a single "Next Play -3".
  state = state.copyWith(
      {.characterPlayRestrictions = ImmutableList<CharacterPlayRestriction>{{"p2", "src", 5, "p2"}},
       .onPlayEffectNegations = ImmutableList<OnPlayEffectNegation>{{"p1", p1Leader, "p1"}, {"p2", "src", "p1"}},
       .temporaryCostReductions = ImmutableList<TemporaryCostReduction>{{"p1", "a", 1, {}}, {"p1", "b", 2, {}}}});
  EXPECT_EQ(captionsOf(state, p2Leader), (Captions{"No Cost 5+", "No On Play"}));
  // The Leader's own static negation of its On Play effects is no badge on it.
  EXPECT_EQ(captionsOf(state, p1Leader), (Captions{"Next Play -3"}));
}

TEST(CardEffectLabels, CombatLabelsOnlyWhileABattleRuns) {
  // The cost limit of 4 splits the two defenders below: the character of cost 3 is barred from
  // blocking, the one of cost 6 is not and gets no caption.
  const EffectDefinition noBlock({.type = EffectType::restrictionEffect, .target = EffectTarget::opponentCharacter,
                                  .filter = EffectFilter{.maxBaseCost = 4},
                                  .restrictionAction = EffectRestrictionAction::blockerActivation,
                                  .restrictionCause = EffectRestrictionCause::attacker});
  TestStateBuilder builder;
  const BoardCard attacker = builder.character(
      "p1", CardDefinition::character({.id = "TC-1", .name = "Raider", .cost = 3, .power = 5000,
                                       .abilities = ImmutableList<AbilityDefinition>{testing::abilityFor(
                                           AbilityWindow::whenAttacking, "TC-1-attack", {noBlock})}}));
  const BoardCard small = builder.character("p2", plainCharacter("TC-2", "Small", 3));
  const BoardCard big = builder.character("p2", plainCharacter("TC-3", "Big", 6));
  const GameState idle = builder.build();
  // The attacker's ability is already on the board here, yet it gives no label until combat is
  // set.
  EXPECT_TRUE(detail::cardEffectLabelsByInstanceId(idle).empty());

  const std::string leaderId = idle.playerById("p2").leader.card.instanceId;
  // Counter power is keyed by player, zone and instance id joined with bars. The key must name the
  // leader exactly for its "+2000" to appear.
  const GameState battling = idle.copyWith(
      {.combat = CombatState{.attackerPlayerId = "p1", .defenderPlayerId = "p2",
                             .attackerInstanceId = attacker.card.instanceId, .targetInstanceId = leaderId,
                             .targetIsLeader = true, .step = CombatStep::counter,
                             .counterPowerByCardKey = {{"p2|leader|" + leaderId, 2000}}}});
  EXPECT_EQ(captionsOf(battling, attacker.card.instanceId), (Captions{"No Block <=4"}));
  EXPECT_EQ(captionsOf(battling, small.card.instanceId), (Captions{"No Blocker"}));
  EXPECT_EQ(captionsOf(battling, big.card.instanceId), (Captions{}));
  EXPECT_EQ(captionsOf(battling, leaderId), (Captions{"+2000"}));
}

TEST(CardEffectLabels, RecordsOfCardsOffTheBoardAreSkippedWhereRequired) {
  TestStateBuilder builder;
  const BoardCard target = builder.character("p2", plainCharacter("TC-1", "Target"));
  GameState state = builder.build();
  const std::string id = target.card.instanceId;
  // Each list pairs a card on the board with the id "gone", which is on no board. The last value
  // of an attack restriction picks the caption: 0 reads "No Attack", 1 reads "Attack Tax".
  state = state.copyWith(
      {.bottomDeckAtEndOfTurnInstanceIds = ImmutableList<std::string>{id, "gone"},
       .attackRestrictions = ImmutableList<AttackRestriction>{{id, "src", "p2", 0}, {"gone", "src", "p2", 1}},
       .restRestrictions = ImmutableList<RestRestriction>{{id, "src", "p2"}, {"gone", "src", "p2"}},
       .negatedEffectThisTurnInstanceIds = ImmutableList<std::string>{id, "gone"}});
  const auto labels = detail::cardEffectLabelsByInstanceId(state);
  EXPECT_EQ(captionsOf(state, id), (Captions{"No Attack", "No Effects", "No Rest", "Bottom EOT"}));
  // An attack restriction is labelled under its target even when that card has left.
  EXPECT_EQ(captionsOf(state, "gone"), (Captions{"Attack Tax"}));
  EXPECT_EQ((*labels.find(id))[0].sourceInstanceId, "src");
  // Both players' views carry the same map.
  for (const char* viewer : {"p1", "p2"}) {
    const auto view = GameEngine::viewForPlayer(state, viewer);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->cardEffectLabelsByInstanceId, labels) << viewer;
  }
}

}  // namespace engine_effect_labels_test
}  // namespace zelk::engine
