/*
 * Builds the scene expected right after an action, before any answer to it arrives.
 * SceneViewModel::projectOptimisticAction picks a helper by action type; each takes the scene as
 * const and returns a new one made with copyWith. Most change the player's side or the combat
 * first and hand the result to detail::withProjectedLegalActions last, so that it works from the
 * changed state. When an id or state a helper needs is absent, it returns the scene unchanged or
 * only partly changed.
 */
#include "game_scene/scene_projection.h"

// The local projection of the viewer's own turn and combat actions onto the scene records,
// used when nothing could be projected over a public state. No card ability is carried
// out here: what an action triggers arrives with the next snapshot.

namespace zelk::online::game_scene {

namespace {

using engine::GameAction;
using engine::GameActionType;

// Leaves the hand alone and empties the legal-action list directly, without projecting new
// actions.
SceneViewModel optimisticKeepOpeningHand(const SceneViewModel& scene) {
  return scene.copyWith({.legalActions = ImmutableList<engine::GameActionHint>{}});
}

// Moves one phase per call, draw to DON or DON to main, and makes that phase's change to the
// player's side before switching. In other phases the scene comes back unchanged.
SceneViewModel optimisticAdvancePhase(const SceneViewModel& scene) {
  if (scene.phase == engine::GamePhase::draw) {
    // The first turn draws nothing. Otherwise one card is added as unknown, since its identity
    // isn't known here.
    const std::int64_t count = scene.turnNumber == 1 ? 0 : 1;
    const auto drawn = detail::withUpdatedPlayer(
        scene, scene.self.playerId, [&](const ScenePlayerView& side) { return side.drawUnknownCards(count); });
    return detail::withProjectedLegalActions(drawn.copyWith({.phase = engine::GamePhase::don}));
  }
  if (scene.phase == engine::GamePhase::don) {
    const std::int64_t count = detail::optimisticDonAmount(scene, scene.self);
    const auto added = detail::withUpdatedPlayer(
        scene, scene.self.playerId, [&](const ScenePlayerView& side) { return side.addDonFromDeck(count); });
    return detail::withProjectedLegalActions(added.copyWith({.phase = engine::GamePhase::main}));
  }
  return scene;
}

// Takes the card out of the hand, puts it on the board and rests the DON that pays for it. The
// cost ids are worked out from the side as it was before the play. A card that isn't in the hand
// changes nothing.
SceneViewModel optimisticPlayCard(const SceneViewModel& scene, const GameAction& action) {
  const auto* card = scene.self.handCard(action.cardInstanceId);
  if (!card) return scene;
  const SceneHandCard played = *card;
  const auto costDonIds =
      detail::selectedOrAutoCostDonIds(action.selectedDonIds, scene.self, detail::printedCost(played.card));
  ScenePlayerView side = scene.self.removeHandCard(played.instanceId);
  // The card details may be null, so they are tested before the category is read; a card without
  // details takes the character branch.
  if (played.card && played.card->category() == cards::CardCategory::stage) {
    side = side.copyWith({.stage = played.asStageCard()});
  } else {
    // The replaced character must go first: with five on the board, removal leaves four, and only
    // then does the size test below let the new card in. The limit matches the five slots of the
    // playmat design.
    if (action.replacementInstanceId) side = side.removeCharacterForReplacement(*action.replacementInstanceId);
    if (side.characters.size() < 5)
      side = side.copyWith({.characters = side.characters.pushBack(played.asBoardCard())});
  }
  if (!costDonIds.empty()) side = side.restDon(costDonIds);
  return detail::withProjectedLegalActions(scene.copyWith({.self = side}));
}

SceneViewModel optimisticActivateAbility(const SceneViewModel& scene, const GameAction& action) {
  const auto rested = scene.copyWith({.self = scene.self.restDon(action.selectedDonIds.vector())});
  // Without a card id or ability key the DON is still rested, but the legal actions stay as they
  // were.
  if (!action.cardInstanceId || !action.abilityKey) return rested;
  return detail::withProjectedLegalActions(rested);
}

// Takes the DON off the player's side before attaching the same ids, so that they don't appear in
// both places. The leader flag wins over a target id if both are set.
SceneViewModel optimisticGiveDon(const SceneViewModel& scene, const GameAction& action) {
  const auto& ids = action.selectedDonIds.vector();
  ScenePlayerView side = scene.self.removeDon(ids);
  if (action.targetIsLeader) {
    side = side.copyWith({.leader = side.leader.withAttachedDon(ids)});
  } else if (action.targetInstanceId) {
    side = side.replaceCharacter(*action.targetInstanceId,
                                 [&](const SceneBoardCard& card) { return card.withAttachedDon(ids); });
  }
  return detail::withProjectedLegalActions(scene.copyWith({.self = side}));
}

// Shared by attacks and blocks. The id is compared with the leader's first and otherwise looked
// for among the characters; a stage is not considered. A missing id leaves the scene unchanged.
SceneViewModel optimisticRestBoardCard(const SceneViewModel& scene, const std::optional<std::string>& instanceId) {
  if (!instanceId) return scene;
  const auto rest = [](const SceneBoardCard& card) { return card.copyWith({.rested = true}); };
  const ScenePlayerView side = scene.self.leader.instanceId == *instanceId
                                   ? scene.self.copyWith({.leader = rest(scene.self.leader)})
                                   : scene.self.replaceCharacter(*instanceId, rest);
  return detail::withProjectedLegalActions(scene.copyWith({.self = side}));
}

// Rests the attacker, then opens the combat directly at the block step. Without a target only the
// resting is projected.
SceneViewModel optimisticDeclareAttack(const SceneViewModel& scene, const GameAction& action) {
  const auto rested = optimisticRestBoardCard(scene, action.cardInstanceId);
  if (!action.targetInstanceId) return rested;
  const engine::CombatState combat{.attackerPlayerId = action.playerId,
                                   .defenderPlayerId = scene.opponent.playerId,
                                   .attackerInstanceId = action.cardInstanceId.value_or(""),
                                   .attackerIsLeader = action.cardInstanceId == scene.self.leader.instanceId,
                                   .targetInstanceId = *action.targetInstanceId,
                                   .targetIsLeader = action.targetIsLeader,
                                   .step = engine::CombatStep::block,
                                   .remainingLifeDamage = action.targetIsLeader ? 1 : 0};
  return detail::withProjectedLegalActions(rested.copyWith({.combat = combat}));
}

SceneViewModel optimisticActivateBlocker(const SceneViewModel& scene, const GameAction& action) {
  const auto rested = optimisticRestBoardCard(scene, action.cardInstanceId);
  // The blocker is already rested at this point. If no public id is found for it, the combat keeps
  // its old target and the legal actions are not projected again.
  if (!action.cardInstanceId || !detail::publicIdForInstance(rested, *action.cardInstanceId)) return rested;
  if (!rested.combat) return detail::withProjectedLegalActions(rested);
  // The blocker becomes the new target and the combat goes on to the counter step. Fields not
  // named here, such as the attacker, are carried over.
  const auto combat =
      rested.combat->copyWith({.targetInstanceId = *action.cardInstanceId,
                               .targetIsLeader = *action.cardInstanceId == rested.self.leader.instanceId,
                               .step = engine::CombatStep::counter,
                               .blockerUsed = true});
  return detail::withProjectedLegalActions(rested.copyWith({.combat = combat}));
}

// Only the card's removal from the hand is projected; the combat itself is left untouched.
SceneViewModel optimisticActivateCounter(const SceneViewModel& scene, const GameAction& action) {
  if (!action.cardInstanceId) return scene;
  return detail::withProjectedLegalActions(scene.copyWith({.self = scene.self.removeHandCard(*action.cardInstanceId)}));
}

// The outcome depends on step, target and the activate flag. At block, activate leads to counter;
// without it an attack on a character ends, while one on the leader leaves the scene as it is. At
// counter, a character's combat is cleared and a leader's is again left alone. Attack and trigger
// only project the legal actions anew.
SceneViewModel optimisticAdvanceCombat(const SceneViewModel& scene, const GameAction& action) {
  if (!scene.combat) return scene;
  const auto& combat = *scene.combat;
  switch (combat.step) {
    case engine::CombatStep::block:
      if (combat.targetIsLeader && !action.activate) return scene;
      if (action.activate) {
        return detail::withProjectedLegalActions(
            scene.copyWith({.combat = combat.copyWith({.step = engine::CombatStep::counter})}));
      }
      return detail::withProjectedLegalActions(scene.copyWith({.clearCombat = true}));
    case engine::CombatStep::counter:
      if (combat.targetIsLeader) return scene;
      return detail::withProjectedLegalActions(scene.copyWith({.clearCombat = true}));
    case engine::CombatStep::attack:
    case engine::CombatStep::trigger: return detail::withProjectedLegalActions(scene);
  }
  return scene;
}

// Drops the current choice from the choices and from the effects in one copy, both lists being
// computed from the same unchanged scene, so they stay in step.
SceneViewModel optimisticDeclinePendingEffect(const SceneViewModel& scene) {
  const auto* choice = scene.pendingEffectChoice();
  if (!choice) return scene;
  return detail::withProjectedLegalActions(
      scene.copyWith({.pendingEffectChoices = detail::pendingChoicesWithout(scene, *choice),
                      .pendingEffects = detail::pendingEffectsWithout(scene, *choice)}));
}

}  // namespace

SceneViewModel SceneViewModel::projectOptimisticAction(const GameAction& action) const {
  switch (action.type) {
    case GameActionType::takeMulligan: return optimisticKeepOpeningHand(*this);
    case GameActionType::advancePhase: return optimisticAdvancePhase(*this);
    case GameActionType::playCard: return optimisticPlayCard(*this, action);
    case GameActionType::activateAbility: return optimisticActivateAbility(*this, action);
    case GameActionType::giveDon: return optimisticGiveDon(*this, action);
    case GameActionType::declareAttack: return optimisticDeclareAttack(*this, action);
    case GameActionType::activateBlocker: return optimisticActivateBlocker(*this, action);
    case GameActionType::activateCounter: return optimisticActivateCounter(*this, action);
    case GameActionType::advanceCombat: return optimisticAdvanceCombat(*this, action);
    case GameActionType::resolvePendingEffect: return detail::optimisticResolvePendingEffect(*this, action);
    case GameActionType::declinePendingEffect: return optimisticDeclinePendingEffect(*this);
    // Action types without a local projection return a plain copy, legal actions included.
    default: return *this;
  }
}

}  // namespace zelk::online::game_scene
