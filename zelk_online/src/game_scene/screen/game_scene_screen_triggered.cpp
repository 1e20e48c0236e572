/*
 * Gathers the viewer's pending triggered effects that have not started, at an opponent's attack or
 * the end of a turn, into a group the player can open one by one or decline together. groupFor
 * derives the group from the view model, and viewModelWithGroup puts Block and Counter or Pass
 * Effect hints in place of the model's own. A pressed hint comes back through handleGroupHint,
 * which declines the group through the controller. opened_ and blockRequested_ carry a decision
 * over until syncOpenedTriggeredPendingEffect and followUpBlockRequest see its outcome in later
 * state.
 */
#include "game_scene/screen/game_scene_screen_triggered.h"

#include <algorithm>
#include <functional>

namespace zelk::online::game_scene {

using detail::DeferredTriggeredEffect;
using detail::DeferredTriggeredEffectGroup;
using detail::DeferredTriggeredEffectKind;
using engine::GameActionType;
using Triggered = GameSceneTriggeredEffects;

// ---- the group record

bool DeferredTriggeredEffectGroup::canDecline() const {
  // An empty list would count as declinable, but groupFor returns no group at all rather than an
  // empty one.
  return std::all_of(effects.begin(), effects.end(), [](const auto& e) { return e.optional; });
}

std::map<std::string, DeferredTriggeredEffect> DeferredTriggeredEffectGroup::effectsBySourceId() const {
  std::map<std::string, DeferredTriggeredEffect> bySource;
  // When one card has two effects in the group, the later one replaces the earlier.
  for (const auto& effect : effects) bySource[effect.sourceInstanceId] = effect;
  return bySource;
}

std::vector<std::string> DeferredTriggeredEffectGroup::mandatorySourceIds() const {
  std::vector<std::string> ids;
  for (const auto& effect : effects) {
    if (!effect.optional) ids.push_back(effect.sourceInstanceId);
  }
  return ids;
}

std::vector<std::string> DeferredTriggeredEffectGroup::optionalSourceIds() const {
  std::vector<std::string> ids;
  for (const auto& effect : effects) {
    if (effect.optional) ids.push_back(effect.sourceInstanceId);
  }
  return ids;
}

std::vector<std::string> DeferredTriggeredEffectGroup::nonLiftingMandatorySourceIds() const {
  std::vector<std::string> ids;
  for (const auto& effect : effects) {
    if (!effect.optional && effect.scheduledEndOfTurn) ids.push_back(effect.sourceInstanceId);
  }
  return ids;
}

namespace {

const engine::PendingEffect* effectWithId(const SceneViewModel& model, const std::string& id) {
  for (const auto& effect : model.pendingEffects) {
    if (effect.id == id) return &effect;
  }
  return nullptr;
}

bool hasHint(const SceneViewModel& model, GameActionType type, const std::function<bool(const engine::GameActionHint&)>& fits) {
  return std::any_of(model.legalActions.begin(), model.legalActions.end(),
                     [&](const engine::GameActionHint& hint) { return hint.type == type && fits(hint); });
}

bool onViewerBoard(const SceneViewModel& model, const std::string& id) {
  const auto& self = model.self;
  if (self.leader.instanceId == id || (self.stage && self.stage->instanceId == id)) return true;
  return std::any_of(self.characters.begin(), self.characters.end(),
                     [&id](const SceneBoardCard& card) { return card.instanceId == id; });
}

// Needs both the end of turn window and a key whose last part starts with "scheduled". For a key
// such as "a:b:scheduledDraw" the part after the last colon is tested; a key without a colon is
// tested whole.
bool isScheduledEndOfTurn(const engine::PendingEffect& effect) {
  if (effect.ability.window != engine::AbilityWindow::endOfTurn) return false;
  const auto& key = effect.ability.key;
  const auto colon = key.rfind(':');
  const std::string last = colon == std::string::npos ? key : key.substr(colon + 1);
  return last.starts_with("scheduled");
}

engine::GameActionHint groupHint(const std::string& viewer, GameActionType type, std::string label, std::string key) {
  return engine::GameActionHint{.type = type, .playerId = viewer, .label = std::move(label), .targetIsLeader = false,
                                .abilityKey = std::move(key)};
}

}  // namespace

// An effect without costs counts as started only once its trigger is accepted. With costs, a paid
// flag, a progress of 1 or more, or a stored target whose key begins with "__paidCost:" is also
// enough, and groupFor then no longer defers it.
bool Triggered::triggeredPendingEffectHasStarted(const engine::PendingEffect& effect) {
  if (effect.triggerAccepted) return true;
  if (effect.ability.costs.empty()) return false;
  if (effect.costsPaid || effect.resolutionProgress >= 1) return true;
  return std::any_of(effect.storedSelectedTargets.begin(), effect.storedSelectedTargets.end(),
                     [](const auto& entry) { return entry.first.starts_with("__paidCost:"); });
}

std::optional<DeferredTriggeredEffectGroup> Triggered::groupFor(const SceneViewModel& model) const {
  const engine::PendingEffectChoiceView* choice = model.pendingEffectChoice();
  const bool effectOrder = choice && choice->selectionKey == effectOrderKey;
  std::vector<const engine::PendingEffect*> candidates;
  if (effectOrder) {
    // While the effects are being ordered, the choice's targets carry pending effect ids, not card
    // ids.
    for (const auto& target : choice->targets) {
      if (const auto* effect = effectWithId(model, target.instanceId)) candidates.push_back(effect);
    }
  } else if (!choice) {
    // With no choice open, an effect qualifies only if its source card has a resolve hint and
    // there is a decline hint for that card or one that names no card.
    for (const auto& effect : model.pendingEffects) {
      const std::string& source = effect.sourceCard.instanceId;
      if (hasHint(model, GameActionType::resolvePendingEffect,
                  [&](const auto& hint) { return hint.cardInstanceId == source; }) &&
          hasHint(model, GameActionType::declinePendingEffect,
                  [&](const auto& hint) { return !hint.cardInstanceId || hint.cardInstanceId == source; })) {
        candidates.push_back(&effect);
      }
    }
  } else if (const auto* effect = effectWithId(model, choice->pendingEffectId)) {
    candidates.push_back(effect);
  }
  if (candidates.empty()) return std::nullopt;
  // One candidate that has another resolver or has already started rejects the whole group, so the
  // plain model is shown instead of a partial group.
  for (const auto* effect : candidates) {
    if (effect->resolverPlayerId != model.viewerPlayerId || triggeredPendingEffectHasStarted(*effect)) {
      return std::nullopt;
    }
  }
  // For an attack on the viewer one effect with the onOpponentAttack window is enough, while the
  // end of turn kind needs every candidate in its window. Outside combat, three end of turn
  // effects and one with another window therefore give no group.
  const bool opponentAttack =
      model.combat && model.combat->step == engine::CombatStep::attack &&
      model.combat->defenderPlayerId == model.viewerPlayerId &&
      std::any_of(candidates.begin(), candidates.end(),
                  [](const auto* e) { return e->ability.window == engine::AbilityWindow::onOpponentAttack; });
  const bool endOfTurn = std::all_of(candidates.begin(), candidates.end(), [](const auto* e) {
    return e->ability.window == engine::AbilityWindow::endOfTurn;
  });
  if (!opponentAttack && !endOfTurn) return std::nullopt;
  for (const auto* effect : candidates) {
    if (!onViewerBoard(model, effect->sourceCard.instanceId)) return std::nullopt;
  }
  // An effect the player has just opened must not be deferred again, or viewModelWithGroup would
  // hide its own choice. This concerns a single candidate; while effects are being ordered the
  // group stays.
  if (!effectOrder && candidates.size() == 1 && candidates.front()->id == opened_) return std::nullopt;
  bool declinable = choice && choice->optional;
  if (!declinable) {
    declinable = hasHint(model, GameActionType::declinePendingEffect, [&](const auto& hint) {
      return !hint.cardInstanceId || std::any_of(candidates.begin(), candidates.end(), [&hint](const auto* e) {
               return e->sourceCard.instanceId == *hint.cardInstanceId;
             });
    });
  }
  DeferredTriggeredEffectGroup group{
      .kind = opponentAttack ? DeferredTriggeredEffectKind::opponentAttack : DeferredTriggeredEffectKind::endOfTurn};
  for (const auto* effect : candidates) {
    bool optional = declinable;
    if (effectOrder) {
      const auto target = std::find_if(choice->targets.begin(), choice->targets.end(),
                                       [effect](const auto& t) { return t.instanceId == effect->id; });
      // During ordering each effect's own canDecline flag replaces the shared value. If e1 may be
      // declined and e2 may not, e1 is optional, e2 is mandatory and the group as a whole cannot
      // be declined.
      optional = target != choice->targets.end() && target->canDecline;
    }
    group.effects.push_back({.pendingEffectId = effect->id,
                             .sourceInstanceId = effect->sourceCard.instanceId,
                             .optional = optional,
                             .scheduledEndOfTurn = isScheduledEndOfTurn(*effect)});
  }
  return group;
}

// The copy drops the model's legal actions and pending choices so that the group stands in for
// them. If one effect is mandatory no hint is added, and the group can't be declined as a whole.
SceneViewModel Triggered::viewModelWithGroup(const SceneViewModel& model,
                                             const std::optional<DeferredTriggeredEffectGroup>& group) {
  if (!group) return model;
  std::vector<engine::GameActionHint> hints;
  if (group->canDecline() && group->kind == DeferredTriggeredEffectKind::opponentAttack) {
    hints.push_back(groupHint(model.viewerPlayerId, GameActionType::advanceCombat, "Block", blockKey));
    hints.push_back(groupHint(model.viewerPlayerId, GameActionType::advanceCombat, "Counter", counterKey));
  } else if (group->canDecline()) {
    hints.push_back(groupHint(model.viewerPlayerId, GameActionType::declinePendingEffect, "Pass Effect", passKey));
  }
  return model.copyWith({.legalActions = engine::ImmutableList<engine::GameActionHint>(std::move(hints)),
                         .pendingEffectChoices = engine::ImmutableList<engine::PendingEffectChoiceView>{}});
}

// ---- opening and declining

void Triggered::openDeferredTriggeredEffect(const DeferredTriggeredEffect& effect) {
  setBlockerTargetChoiceActive(false);
  host_.cancelAttackTargetChoice();
  GameSceneController* controller = host_.controller();
  const SceneViewModel* model = controller && controller->viewModel() ? controller->viewModel().get() : nullptr;
  const engine::PendingEffectChoiceView* choice = model ? model->pendingEffectChoice() : nullptr;
  if (choice && choice->selectionKey == effectOrderKey) {
    opened_ = effect.pendingEffectId;
    controller->resolvePendingEffectMode(effect.pendingEffectId);
    return;
  }
  // Without an ordering choice there is nothing to send: marking a lone effect makes groupFor step
  // aside, and the rebuild then shows the model's own choice or actions.
  host_.rebuild([&] { opened_ = effect.pendingEffectId; });
}

// Forgets the opened effect once the session's snapshot no longer lists it. A missing session or
// snapshot also forgets it; the return value tells whether that happened.
bool Triggered::syncOpenedTriggeredPendingEffect() {
  if (!opened_) return false;
  const GameSceneSession* session = host_.session();
  const auto snapshot = session ? session->snapshot() : std::nullopt;
  if (snapshot) {
    const auto& effects = snapshot->view.pendingEffects;
    if (std::any_of(effects.begin(), effects.end(), [this](const auto& e) { return e.id == *opened_; })) return false;
  }
  opened_.reset();
  return true;
}

bool Triggered::followUpBlockRequest() {
  bool changed = false;
  const GameSceneController* controller = host_.controller();
  const SceneViewModel* model = controller && controller->viewModel() ? controller->viewModel().get() : nullptr;
  const GameSceneSession* session = host_.session();
  const bool atBlock = model && model->combat && model->combat->step == engine::CombatStep::block;
  // The request turns into a blocker choice only when combat is at the block step and no pending
  // choice remains to be answered.
  if (blockRequested_ && atBlock && !model->pendingEffectChoice()) {
    blockRequested_ = false;
    blockerTargetChoiceActive_ = true;
    changed = true;
  } else if (blockRequested_ && session && !session->hasPendingActions() && session->lastRejectedAction()) {
    // With nothing outstanding in the session and a rejected action reported, the request is
    // dropped instead of waiting on.
    blockRequested_ = false;
    changed = true;
  }
  if (blockerTargetChoiceActive_ && !blockRequested_ && !atBlock) {
    blockerTargetChoiceActive_ = false;
    changed = true;
  }
  return changed;
}

// The flag is passed on unchanged: Pass and Block send true, Counter sends false. Without a viewer
// id nothing is sent.
void Triggered::declineGroup(bool activate) {
  GameSceneController* controller = host_.controller();
  if (!controller || !controller->viewModel() || controller->viewModel()->viewerPlayerId.empty()) return;
  controller->declineSimultaneousTriggeredGroup(controller->viewModel()->viewerPlayerId, activate);
}

void Triggered::passDeferredTriggeredEffects() {
  prepared_.clearPreparedHandSelection();
  declineGroup(true);
}

void Triggered::counterAfterDeferredTriggeredEffects() {
  prepared_.clearPreparedHandSelection();
  declineGroup(false);
}

void Triggered::blockAfterDeferredTriggeredEffects() {
  prepared_.clearPreparedHandSelection();
  GameSceneController* controller = host_.controller();
  if (!controller || !controller->viewModel() || controller->viewModel()->viewerPlayerId.empty()) return;
  // The request is recorded before the decline is sent, so followUpBlockRequest can act on the
  // state the decline brings. The early return above keeps a request from being recorded when no
  // decline could be sent.
  host_.rebuild([&] { blockRequested_ = true; });
  controller->clearSelection();
  declineGroup(true);
}

void Triggered::passPendingSelection() {
  prepared_.clearPreparedHandSelection();
  if (GameSceneController* controller = host_.controller()) controller->passPendingSelection();
}

// The hints are told apart by abilityKey, because Block and Counter share the advanceCombat type.
// False means the hint is not one of the group's and was not handled.
bool Triggered::handleGroupHint(const engine::GameActionHint& hint) {
  if (hint.abilityKey == passKey) {
    passDeferredTriggeredEffects();
  } else if (hint.abilityKey == blockKey) {
    blockAfterDeferredTriggeredEffects();
  } else if (hint.abilityKey == counterKey) {
    counterAfterDeferredTriggeredEffects();
  } else {
    return false;
  }
  return true;
}

// A running deal defers the decision even with animations off. Otherwise a deal key that differs
// from the completed one defers it, unless animations are disabled or accessible navigation is on.
bool Triggered::deferOpeningHandDecisionActions(const std::optional<std::string>& openingHandDealKey,
                                                bool animationsDisabled, bool accessibleNavigation) const {
  if (openingHandDealActive_) return true;
  if (!openingHandDealKey || openingHandDealKey == completedOpeningHandDealKey_) return false;
  return !animationsDisabled && !accessibleNavigation;
}

}  // namespace zelk::online::game_scene

namespace zelk::online::game_scene {

// Kept beside the group buttons that send it.
std::string GameSceneController::declineSimultaneousTriggeredGroup(const std::string& playerId, bool activate) {
  engine::GameAction action{.type = GameActionType::declinePendingEffect, .playerId = playerId};
  // The marker key is what sets this apart from declining a single effect; no source card is
  // named.
  action.selectedTargets = engine::OrderedMap<std::string, std::string>{{Triggered::declineGroupKey, "true"}};
  action.activate = activate;
  return submitAction(action);
}

}  // namespace zelk::online::game_scene
