/*
 * Pins down when a scene accepts a local optimistic action and which reason string it returns when
 * it refuses. An empty optional means the action may be applied, and any string names the first
 * obstacle met. A fixture builds one scene with a mixed hand, and the tests derive variants from
 * it by copying, so no row can disturb another. Two tests run tables of scene, action and expected
 * reason. The last changes a single pending effect step by step to find what makes an answer
 * without an open choice acceptable.
 */
#include <gtest/gtest.h>

#include "game_scene/scene_projection.h"
#include "support/scene_projection_fixtures.h"

namespace zelk::online::game_scene {
namespace scene_projection_block_reasons_test {

using engine::GameAction;
using engine::GameActionType;
using engine::PendingEffectChoiceZone;
using test::projectionScene;

// Builds an action by the viewer "me" and lets the caller fill in further fields. The default edit
// is an empty std::function, which would throw if called, hence the test before the call.
GameAction act(GameActionType type, std::function<void(GameAction&)> edit = {}) {
  GameAction action{.type = type, .playerId = "me"};
  if (edit) edit(action);
  return action;
}

class SceneProjectionBlockReasonsTest : public ::testing::Test {
 protected:
  // The four hand cards cover the outcomes for a played card: a character, an event, a leader, and
  // "bare", which is given an id but no card data. The tables below refer to them by these
  // instance ids.
  SceneProjectionBlockReasonsTest() {
    scene = projectionScene();
    scene.self.hand = {
        test::projectionHandCard("char", test::sceneCharacter("ZT-010", "Harbor Scout")),
        test::projectionHandCard("event", test::sceneEvent("ZT-050", "Tide Call")),
        test::projectionHandCard("leader", std::make_shared<cards::LeaderCard>(
                                               test::sceneCardFields("ZT-001", "Captain"), "5000", "Slash", "5")),
        SceneHandCard{.instanceId = "bare", .cardId = "ZT-999"}};
  }

  // Returns a copy of the fixture scene holding a single choice, so rows can ask for different
  // zones without affecting each other. The default key "target" is the one the answers below use;
  // passing another key changes what the choice itself asks for.
  SceneViewModel withChoice(PendingEffectChoiceZone zone, bool optional = false, const std::string& key = "target") {
    auto choice = test::sceneChoice("p1", zone, key);
    choice.optional = optional;
    return scene.copyWith({.pendingEffectChoices = ImmutableList{choice}});
  }

  SceneViewModel scene;
};

// Rows come in contrasting pairs where possible: the same action is tried with and without the
// state it needs, such as advanceCombat with no combat and then with one.
TEST_F(SceneProjectionBlockReasonsTest, TurnAndCombatActionsGiveTheirReasons) {
  using R = std::optional<std::string>;
  auto combat = scene;
  // The viewer is the defender here and the step is block. The presence of this combat is what
  // turns "missing_combat" into an allowed advanceCombat.
  combat.combat = engine::CombatState{.attackerPlayerId = "them",
                                      .defenderPlayerId = "me",
                                      .attackerInstanceId = "o1",
                                      .targetInstanceId = "me-leader",
                                      .step = engine::CombatStep::block};
  auto setup = scene.copyWith({.status = engine::GameStatus::setup});
  auto draw = scene.copyWith({.phase = engine::GamePhase::draw});
  // Derived from the draw scene, where advancing the phase is allowed, so the changed active
  // player is the only thing that can cause the refusal.
  auto theirTurn = draw.copyWith({.activePlayerId = std::string("them")});
  // A card can be in hand and still be refused: "leader" and "bare" both give
  // "missing_projectable_card", while "event" has its own reason. The two giveDon rows each leave
  // out one half of the action, the target or the DON, to show that both are required. In setup,
  // takeMulligan is allowed but keepOpeningHand remains "server_only_action".
  const std::vector<std::tuple<const char*, SceneViewModel, GameAction, R>> cases{
      {"opponent", scene, GameAction{.type = GameActionType::endTurn, .playerId = "them"}, "other_player"},
      {"play character", scene, act(GameActionType::playCard, [](auto& a) { a.cardInstanceId = "char"; }),
       std::nullopt},
      {"play event", scene, act(GameActionType::playCard, [](auto& a) { a.cardInstanceId = "event"; }),
       "event_requires_public_state"},
      {"play leader", scene, act(GameActionType::playCard, [](auto& a) { a.cardInstanceId = "leader"; }),
       "missing_projectable_card"},
      {"play uncatalogued", scene, act(GameActionType::playCard, [](auto& a) { a.cardInstanceId = "bare"; }),
       "missing_projectable_card"},
      {"give without target", scene, act(GameActionType::giveDon, [](auto& a) { a.selectedDonIds = {"d"}; }),
       "missing_don_target"},
      {"give without DON", scene, act(GameActionType::giveDon, [](auto& a) { a.targetInstanceId = "c"; }),
       "selected_don_required"},
      {"attack", scene, act(GameActionType::declareAttack), "missing_attacker"},
      {"blocker", scene, act(GameActionType::activateBlocker), "missing_blocker"},
      {"counter absent", scene, act(GameActionType::activateCounter, [](auto& a) { a.cardInstanceId = "x"; }),
       "missing_counter_card"},
      {"counter event", scene, act(GameActionType::activateCounter, [](auto& a) { a.cardInstanceId = "event"; }),
       "event_requires_public_state"},
      {"counter character", scene, act(GameActionType::activateCounter, [](auto& a) { a.cardInstanceId = "char"; }),
       std::nullopt},
      {"ability", scene, act(GameActionType::activateAbility), "selected_don_required"},
      {"main phase", scene, act(GameActionType::advancePhase), "phase_requires_public_state"},
      {"draw phase", draw, act(GameActionType::advancePhase), std::nullopt},
      {"not active", theirTurn, act(GameActionType::advancePhase), "not_active_player"},
      {"no combat", scene, act(GameActionType::advanceCombat), "missing_combat"},
      {"combat", combat, act(GameActionType::advanceCombat), std::nullopt},
      {"mulligan", scene, act(GameActionType::takeMulligan), "not_setup"},
      {"mulligan in setup", setup, act(GameActionType::takeMulligan), std::nullopt},
      {"keep", setup, act(GameActionType::keepOpeningHand), "server_only_action"},
      {"end turn", scene, act(GameActionType::endTurn), "server_only_action"},
      {"concede", scene, act(GameActionType::concede), "server_only_action"},
      {"training", scene, act(GameActionType::training), "server_only_action"}};
  for (const auto& [name, sceneCase, action, reason] : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // name tells which row failed.
    EXPECT_EQ(sceneCase.localOptimisticFallbackBlockReason(action), reason) << name;
    // The yes/no query must agree with the reason: true exactly when there is none. A new reason
    // added to one but not the other would show up here.
    EXPECT_EQ(sceneCase.canApplyLocalOptimisticFallback(action), !reason.has_value()) << name;
  }
}

// The zone decides what an answer needs. Field zones want a target or, for fieldOrDon, a DON; DON
// zones want a DON; hand and revealed are refused even with a target given.
TEST_F(SceneProjectionBlockReasonsTest, PendingAnswersAreAllowedOnlyForVisibleChoices) {
  using R = std::optional<std::string>;
  // The key has to equal the default key of withChoice, otherwise the answer would not belong to
  // the choice being tested.
  const auto target = [](auto& a) { a.selectedTargets = {{"target", "c1"}}; };
  const auto don = [](auto& a) { a.selectedDonIds = {"me:don:1"}; };
  // Declining follows its own path: it needs an open choice, then an optional one, and a hand
  // choice is refused even when optional. The handOrField row shows that an empty answer is
  // reported as a missing selection and not as a hidden choice.
  const std::vector<std::tuple<const char*, SceneViewModel, GameAction, R>> cases{
      {"field target", withChoice(PendingEffectChoiceZone::field), act(GameActionType::resolvePendingEffect, target),
       std::nullopt},
      {"field by DON", withChoice(PendingEffectChoiceZone::fieldOrDon), act(GameActionType::resolvePendingEffect, don),
       std::nullopt},
      {"field empty", withChoice(PendingEffectChoiceZone::handOrField), act(GameActionType::resolvePendingEffect),
       "pending_selection_required"},
      {"internal choice", withChoice(PendingEffectChoiceZone::field, false, "__flag"),
       act(GameActionType::resolvePendingEffect, target), "internal_pending_choice"},
      {"internal answer", withChoice(PendingEffectChoiceZone::field),
       act(GameActionType::resolvePendingEffect,
           [](auto& a) {
             // The open choice has the ordinary key "target", so the refusal comes from the double
             // underscore key in the answer. The row before it covers the reverse, an internal key
             // on the choice.
             a.selectedTargets = {{"__finalizeHandTrash", "true"}};
           }),
       "internal_pending_choice"},
      {"DON without DON", withChoice(PendingEffectChoiceZone::donMinus), act(GameActionType::resolvePendingEffect),
       "selected_don_required"},
      {"DON", withChoice(PendingEffectChoiceZone::donAttach), act(GameActionType::resolvePendingEffect, don),
       std::nullopt},
      {"hand", withChoice(PendingEffectChoiceZone::hand), act(GameActionType::resolvePendingEffect, target),
       "hidden_or_ordered_choice"},
      {"revealed", withChoice(PendingEffectChoiceZone::revealed), act(GameActionType::resolvePendingEffect, target),
       "hidden_or_ordered_choice"},
      {"decline without choice", scene, act(GameActionType::declinePendingEffect), "missing_pending_choice"},
      {"decline required", withChoice(PendingEffectChoiceZone::field), act(GameActionType::declinePendingEffect),
       "pending_choice_required"},
      {"decline DON", withChoice(PendingEffectChoiceZone::donActive, true), act(GameActionType::declinePendingEffect),
       std::nullopt},
      {"decline hand", withChoice(PendingEffectChoiceZone::hand, true), act(GameActionType::declinePendingEffect),
       "hidden_or_ordered_choice"}};
  for (const auto& [name, sceneCase, action, reason] : cases) {
    EXPECT_EQ(sceneCase.localOptimisticFallbackBlockReason(action), reason) << name;
  }
}

// With no choice open, acceptance depends on the pending effect itself: its type and who resolves
// it. One object is changed between checks, so each result can be traced to a single difference.
TEST_F(SceneProjectionBlockReasonsTest, AnAnswerWithoutAChoiceNeedsAHiddenEffectResolvedByTheViewer) {
  auto pending = test::scenePendingEffect("p1", "me", test::sceneCard("src", "ZT-010"), "character");
  // A modifier effect would need a visible target, and without a choice there is none to apply it
  // to, so the answer is refused.
  pending.ability.effects = {engine::EffectDefinition({.type = engine::EffectType::modifierEffect})};
  const auto resolve = act(GameActionType::resolvePendingEffect);
  EXPECT_EQ(scene.copyWith({.pendingEffects = ImmutableList{pending}}).localOptimisticFallbackBlockReason(resolve),
            "missing_pending_choice");
  // Drawing needs no selection, as the cards stay face down and only counts change, so the same
  // answer is now accepted.
  pending.ability.effects = {engine::EffectDefinition({.type = engine::EffectType::drawCards, .amount = 2})};
  EXPECT_EQ(scene.copyWith({.pendingEffects = ImmutableList{pending}}).localOptimisticFallbackBlockReason(resolve),
            std::nullopt);
  // The draw effect is left in place. Handing its resolution to the other player is enough to
  // bring the refusal back.
  pending.resolverPlayerId = "them";
  EXPECT_EQ(scene.copyWith({.pendingEffects = ImmutableList{pending}}).localOptimisticFallbackBlockReason(resolve),
            "missing_pending_choice");
}

}  // namespace scene_projection_block_reasons_test
}  // namespace zelk::online::game_scene
