/*
 * Checks the two stages of running a card effect. EngineEffectPlan::from first sorts an effect,
 * together with its pending effect, into one of five plan kinds, and detail::executeEffects then
 * runs a pending effect's list against a game state. The plan tests need no game state, since the
 * classification takes none. The loop tests build one and, except for the marker test, swap in a
 * fake drawCards executor that writes to the event log, so the log shows which effects ran and in
 * what order.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine_internal.h"
#include "support/main_road_fixtures.h"
#include "support/test_state_builder.h"

namespace zelk::engine {
namespace engine_effect_plan_test {

using detail::EffectExecution;
using detail::EngineEffectPlan;
using detail::SpecialEffectAction;
using testing::plainCharacter;
using testing::TestStateBuilder;

// Owner and resolver are both taken from the source card, and the costs count as paid, so a test
// starts at the effects themselves. The zone is a parameter because classification can depend on
// it. A source with instance id p1:c:1 gives the pending id pending-1-p1:c:1-plan-test.
PendingEffect pendingFor(const GameCard& source, ImmutableList<EffectDefinition> effects, std::string zone = "character",
                         ImmutableList<AbilityCondition> conditions = {}) {
  AbilityDefinition ability{.key = "plan-test", .window = AbilityWindow::onPlay, .conditions = std::move(conditions)};
  ability.effects = std::move(effects);
  return PendingEffect{.id = "pending-1-" + source.instanceId + "-plan-test", .ownerPlayerId = source.ownerPlayerId,
                       .resolverPlayerId = source.ownerPlayerId, .sourceCard = source, .sourceZone = std::move(zone),
                       .ability = std::move(ability), .costsPaid = true};
}

// Reads the variant by position, so the names hold only while the alternatives of kind keep their
// order; moving one makes the table test compare against the wrong word. Any index above 3 reads
// as board.
const char* planKind(const EngineEffectPlan& plan) {
  switch (plan.kind.index()) {
    case 0: return "special";
    case 1: return "continuous";
    case 2: return "deckSelection";
    case 3: return "cardMovement";
    default: return "board";
  }
}

// Casts every index to a type, which relies on the enumerators running from zero without gaps.
// With nothing but the type set, each definition must still classify, and the plan must carry that
// same type on to its executor.
TEST(EffectPlans, EveryEffectTypeClassifies) {
  const PendingEffect pending = pendingFor(GameCard{.instanceId = "p1:c:1", .publicId = "X", .ownerPlayerId = "p1"}, {});
  for (std::size_t i = 0; i < EnumNames<EffectType>::names.size(); ++i) {
    const EffectDefinition effect({.type = static_cast<EffectType>(i)});
    const EngineEffectPlan plan = EngineEffectPlan::from(pending, effect);
    EXPECT_EQ(plan.effect.type, effect.type);
  }
  // A new type is picked up by the loop by itself, but this count fails until it is raised, which
  // draws attention to the missing table row.
  EXPECT_EQ(EnumNames<EffectType>::names.size(), 60u);
}

// Compares two enumerations by spelling: where an effect type and a special action share a name,
// the plan must select that action. Renaming one side alone takes the type out of this check
// instead of failing it.
TEST(EffectPlans, ATypeNamedLikeASpecialExecutorRunsThatExecutor) {
  const PendingEffect pending = pendingFor(GameCard{.instanceId = "p1:c:1", .publicId = "X", .ownerPlayerId = "p1"}, {});
  const auto& actions = EnumNames<SpecialEffectAction>::names;
  std::size_t checked = 0;
  for (std::size_t i = 0; i < EnumNames<EffectType>::names.size(); ++i) {
    const auto type = static_cast<EffectType>(i);
    // These types have rows of their own (a restriction may be routed to a board plan).
    if (type == EffectType::restrictionEffect || type == EffectType::boardMoveEffect ||
        type == EffectType::cardStateEffect) {
      continue;
    }
    const std::string_view name = enumName(type);
    if (std::find(actions.begin(), actions.end(), name) == actions.end()) continue;
    const EngineEffectPlan plan = EngineEffectPlan::from(pending, EffectDefinition({.type = type}));
    // The assertion has to stop the test here, because std::get on another alternative would
    // throw.
    ASSERT_TRUE(std::holds_alternative<detail::SpecialEffectPlan>(plan.kind)) << name;
    EXPECT_EQ(enumName(std::get<detail::SpecialEffectPlan>(plan.kind).action), name);
    ++checked;
  }
  // Without this floor the test could pass after skipping everything; at least 41 types must have
  // been compared.
  EXPECT_GT(checked, 40u);
}

// Each row changes a few fields of an effect and names the plan kind expected for it, so rows of
// the same type show which field tips the decision.
TEST(EffectPlans, TheTableDecidesThePlan) {
  const GameCard source{.instanceId = "p1:c:1", .publicId = "X", .ownerPlayerId = "p1"};
  const PendingEffect pending = pendingFor(source, {});
  // Same source card and ability as the other pending effect; the zone is the one input that
  // differs.
  const PendingEffect fromStage = pendingFor(source, {}, "stage");
  using Fields = EffectDefinitionFields;
  struct Case {
    Fields fields;
    const PendingEffect* pending;
    const char* kind;
    // Filled in for special plans alone. It is spelled out because it can differ from the type's
    // name: chooseCost runs as chooseOne, and replacementEffect and deckCostLimit run as noOp.
    std::optional<SpecialEffectAction> action;
  };
  // Take boardMoveEffect. A K.O. of an opponent's Character is a board plan, while a K.O. of an
  // own card, or of the source lying in the stage zone, is special. Returning an opponent's
  // Character to hand is card movement, and trashing all of them is special again. For
  // modifierEffect, plain power is a board plan but swapping base power is special.
  const Case cases[] = {
      {{.type = EffectType::modifierEffect, .modifierKind = EffectModifierKind::counter}, &pending, "continuous", {}},
      {{.type = EffectType::modifierEffect, .target = EffectTarget::ownHand, .modifierKind = EffectModifierKind::cost,
        .modifierOperation = EffectModifierOperation::add},
       &pending, "continuous", {}},
      {{.type = EffectType::modifierEffect, .modifierKind = EffectModifierKind::power}, &pending, "board", {}},
      {{.type = EffectType::modifierEffect, .modifierKind = EffectModifierKind::basePower,
        .modifierOperation = EffectModifierOperation::swap},
       &pending, "special", SpecialEffectAction::swapBasePower},
      {{.type = EffectType::cardStateEffect, .cardStateAction = EffectCardStateAction::none}, &pending, "special",
       SpecialEffectAction::noOp},
      {{.type = EffectType::cardStateEffect, .target = EffectTarget::opponentCharacter,
        .cardStateAction = EffectCardStateAction::rest},
       &pending, "board", {}},
      {{.type = EffectType::boardMoveEffect, .target = EffectTarget::ownCard, .boardMoveKind = EffectBoardMoveKind::ko},
       &pending, "special", SpecialEffectAction::boardMoveEffect},
      {{.type = EffectType::boardMoveEffect, .target = EffectTarget::opponentCharacter,
        .boardMoveKind = EffectBoardMoveKind::ko},
       &pending, "board", {}},
      {{.type = EffectType::boardMoveEffect, .target = EffectTarget::source, .boardMoveKind = EffectBoardMoveKind::ko},
       &fromStage, "special", SpecialEffectAction::boardMoveEffect},
      {{.type = EffectType::boardMoveEffect, .target = EffectTarget::opponentCharacter,
        .boardMoveKind = EffectBoardMoveKind::returnToHand},
       &pending, "cardMovement", {}},
      {{.type = EffectType::boardMoveEffect, .target = EffectTarget::allOpponentCharacters,
        .boardMoveKind = EffectBoardMoveKind::trash},
       &pending, "special", SpecialEffectAction::boardMoveEffect},
      {{.type = EffectType::playFromZoneEffect, .playSource = EffectPlaySource::deck,
        .playAction = EffectPlayAction::playToField},
       &pending, "deckSelection", {}},
      {{.type = EffectType::playFromZoneEffect, .playSource = EffectPlaySource::hand,
        .playAction = EffectPlayAction::playToField},
       &pending, "cardMovement", {}},
      {{.type = EffectType::lookAtTopDeckCardsAndMoveSelection}, &pending, "deckSelection", {}},
      {{.type = EffectType::searchDeckAndMoveSelection}, &pending, "deckSelection", {}},
      {{.type = EffectType::preventAttackUnlessTrashHand}, &pending, "board", {}},
      {{.type = EffectType::placeLifeAtBottomDeck}, &pending, "cardMovement", {}},
      {{.type = EffectType::replacementEffect}, &pending, "special", SpecialEffectAction::noOp},
      {{.type = EffectType::deckCostLimit}, &pending, "special", SpecialEffectAction::noOp},
      {{.type = EffectType::negateTargetEffects}, &pending, "continuous", {}},
      {{.type = EffectType::chooseCost}, &pending, "special", SpecialEffectAction::chooseOne},
      {{.type = EffectType::takeDamage}, &pending, "special", SpecialEffectAction::takeDamage},
  };
  for (const Case& c : cases) {
    const EngineEffectPlan plan = EngineEffectPlan::from(*c.pending, EffectDefinition(c.fields));
    EXPECT_STREQ(planKind(plan), c.kind) << enumName(c.fields.type);
    if (c.action) {
      ASSERT_TRUE(std::holds_alternative<detail::SpecialEffectPlan>(plan.kind));
      EXPECT_EQ(std::get<detail::SpecialEffectPlan>(plan.kind).action, *c.action) << enumName(c.fields.type);
    }
  }
  // A next-play cost reduction is special, whatever the generic modifier rows say.
  const EffectDefinition reduction({.type = EffectType::modifierEffect, .target = EffectTarget::ownHand,
                                    .modifierKind = EffectModifierKind::cost,
                                    .modifierOperation = EffectModifierOperation::add});
  if (detail::ContinuousEffects::modifierIsNextPlayCostReduction(reduction)) {
    EXPECT_STREQ(planKind(EngineEffectPlan::from(pending, reduction)), "special");
  }
}

// Fakes: each executor appends its effect's selection key to the event log; "fail" fails.
EffectExecution recordingExecutor(const GameState& state, const PendingEffect&, const EffectDefinition& effect,
                                  const GameAction&) {
  // The failure hands back the state it was given, so whatever earlier effects logged can still be
  // seen in the result.
  if (effect.selectionKey == "fail") return EffectExecution{.state = state, .error = "Failed here."};
  return EffectExecution{.state = state.copyWith({.eventLog = state.eventLog.pushBack(effect.selectionKey)})};
}

// Starts from a copy of the real executor table and replaces one slot, found by the action's enum
// value. Effects other than drawCards would therefore still run their real code.
detail::EffectPlanExecutors recordingExecutors() {
  detail::EffectPlanExecutors executors = detail::engineEffectPlanExecutors();
  executors.special[static_cast<std::size_t>(SpecialEffectAction::drawCards)] = &recordingExecutor;
  return executors;
}

// The type leads to the replaced slot, and the key doubles as the log entry and as the switch for
// failure.
EffectDefinition drawWithKey(std::string key) {
  return EffectDefinition({.type = EffectType::drawCards, .selectionKey = std::move(key)});
}

// The first effect logs its key, the second fails and the third must not run. The log therefore
// grows by exactly one entry, ending in "first", and no pending effect is returned alongside the
// error.
TEST(EffectExecutionLoop, StopsAtTheFirstErrorWithTheStateBeforeIt) {
  TestStateBuilder builder;
  const BoardCard source = builder.character("p1", plainCharacter("EP-001", "Source"));
  const GameState state = builder.build();
  const PendingEffect pending = pendingFor(source.card, {drawWithKey("first"), drawWithKey("fail"), drawWithKey("third")});
  const GameAction action{.type = GameActionType::resolvePendingEffect, .playerId = "p1"};
  const EffectExecution result = detail::executeEffects(state, pending, action, recordingExecutors());
  EXPECT_EQ(result.error, "Failed here.");
  EXPECT_FALSE(result.pendingEffect);
  EXPECT_EQ(result.state.eventLog.back(), "first");
  EXPECT_EQ(result.state.eventLog.size(), state.eventLog.size() + 1);
}

// The trigger card and one more card make up the life area. After the run one life card is left
// and the trigger lies in the trash, although its effect did not happen.
TEST(EffectExecutionLoop, FailingAbilityConditionsRunNothingButTheTriggerCardIsTrashed) {
  TestStateBuilder builder;
  const GameCard trigger = builder.life("p1", plainCharacter("EP-002", "Trigger"));
  builder.lifeCards("p1", 1);
  const GameState state = builder.build();
  // Asks for three Characters on a board where the test has placed none, so the condition fails.
  const ImmutableList<AbilityCondition> never{
      AbilityCondition{.type = AbilityConditionType::yourCharactersAtLeast, .amount = 3}};
  PendingEffect pending = pendingFor(trigger, {drawWithKey("ran")}, "life", never);
  pending.ability.window = AbilityWindow::onPlay;
  const GameAction action{.type = GameActionType::resolvePendingEffect, .playerId = "p1"};
  const EffectExecution result = detail::executeEffects(state, pending, action, recordingExecutors());
  // An unmet condition is a normal outcome, not an error, and the unchanged log shows that the
  // effect did not run.
  ASSERT_FALSE(result.error);
  EXPECT_EQ(result.state.eventLog, state.eventLog);
  const GamePlayer& owner = result.state.playerById("p1");
  EXPECT_EQ(owner.life.size(), 1u);
  ASSERT_EQ(owner.trash.size(), 1u);
  EXPECT_EQ(owner.trash.front().instanceId, trigger.instanceId);
}

// The text after the colon becomes the key stored with the value "met". The second marker has
// nothing after the colon and stores nothing, hence a size of 1. The record lives on the returned
// pending effect, so the game state stays equal.
TEST(EffectExecutionLoop, MarkersStoreAConditionOrAddACostReduction) {
  TestStateBuilder builder;
  const BoardCard source = builder.character("p1", plainCharacter("EP-003", "Source"));
  const GameState state = builder.build();
  const GameAction action{.type = GameActionType::resolvePendingEffect, .playerId = "p1"};
  const PendingEffect marked =
      pendingFor(source.card, {testing::markerEffect("markConditionMet:drewTwo"), testing::markerEffect("markConditionMet:")});
  const EffectExecution met = detail::executeEffects(state, marked, action);
  ASSERT_TRUE(met.pendingEffect);
  EXPECT_EQ(*met.pendingEffect->storedSelectedTargets.find("drewTwo"), "met");
  EXPECT_EQ(met.pendingEffect->storedSelectedTargets.size(), 1u);
  EXPECT_EQ(met.state, state);

  // A reduction given as 0 still takes effect as 1. It is kept in the game state, so no updated
  // pending effect comes back.
  const PendingEffect reduction = pendingFor(source.card, {testing::markerEffect("nextPlayCostReduction", 0)});
  const EffectExecution reduced = detail::executeEffects(state, reduction, action);
  ASSERT_EQ(reduced.state.temporaryCostReductions.size(), 1u);
  EXPECT_EQ(reduced.state.temporaryCostReductions.front().amount, 1);
  EXPECT_EQ(reduced.state.temporaryCostReductions.front().sourceInstanceId, source.card.instanceId);
  EXPECT_FALSE(reduced.pendingEffect);
}

}  // namespace engine_effect_plan_test
}  // namespace zelk::engine
