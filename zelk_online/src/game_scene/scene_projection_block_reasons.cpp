/*
 * Decides whether an own action may be shown locally, starting from its type in
 * localOptimisticFallbackBlockReason. An empty result lets the action through and a code blocks
 * it. Types that need a closer look go to helpers, which read the viewer's hand, the phase or the
 * open pending choice. The viewer's id is tested first, so the helpers can look in scene.self
 * without asking whose action it is.
 */
#include "game_scene/scene_projection.h"

// Which own actions the local projection may show: never one whose outcome needs hidden
// information, an ordered choice, a DON!! card not chosen, or a decision of the server.
// The codes are read only as blocked or not.

namespace zelk::online::game_scene {

namespace {

using cards::CardCategory;
using engine::GameActionType;
using engine::PendingEffectChoiceZone;

// Empty for a hand entry without a catalogue card; each caller decides whether that blocks.
std::optional<CardCategory> categoryOf(const SceneHandCard& card) {
  if (!card.card) return std::nullopt;
  return card.card->category();
}

// handOrField counts as a field zone, so such a choice is judged by the same rule as one on the
// board alone.
bool isFieldZone(PendingEffectChoiceZone zone) {
  return zone == PendingEffectChoiceZone::field || zone == PendingEffectChoiceZone::fieldOrDon ||
         zone == PendingEffectChoiceZone::handOrField;
}

bool isDonZone(PendingEffectChoiceZone zone) {
  return zone == PendingEffectChoiceZone::donDeck || zone == PendingEffectChoiceZone::donAttach ||
         zone == PendingEffectChoiceZone::donActive || zone == PendingEffectChoiceZone::donMinus;
}

std::optional<std::string> playCardBlockReason(const SceneViewModel& scene, const engine::GameAction& action) {
  const auto* card = scene.self.handCard(action.cardInstanceId);
  const auto category = card ? categoryOf(*card) : std::nullopt;
  // A card not in the hand, one without catalogue data and a leader all end here, because each
  // leaves no category that can be placed on the board.
  if (!category || *category == CardCategory::leader) return "missing_projectable_card";
  if (*category == CardCategory::event) return "event_requires_public_state";
  return std::nullopt;
}

std::optional<std::string> counterBlockReason(const SceneViewModel& scene, const engine::GameAction& action) {
  const auto* card = scene.self.handCard(action.cardInstanceId);
  if (!card) return "missing_counter_card";
  // Unlike playing a card, a counter passes without catalogue data: an empty category does not
  // equal event, so only a known event is blocked.
  if (categoryOf(*card) == CardCategory::event) return "event_requires_public_state";
  return std::nullopt;
}

std::optional<std::string> advancePhaseBlockReason(const SceneViewModel& scene, const engine::GameAction& action) {
  if (scene.status != engine::GameStatus::inProgress || scene.activePlayerId != action.playerId) {
    return "not_active_player";
  }
  // Leaving any other phase is blocked, even for the active player.
  if (scene.phase != engine::GamePhase::draw && scene.phase != engine::GamePhase::don) {
    return "phase_requires_public_state";
  }
  return std::nullopt;
}

std::optional<std::string> pendingResolveBlockReason(const SceneViewModel& scene, const engine::GameAction& action) {
  const auto* choice = scene.pendingEffectChoice();
  if (!choice) {
    // Without an open choice the action passes only if the viewer resolves the pending effect and
    // at least one effect of its ability touches hidden information. One such effect among several
    // is enough.
    const auto* pending = detail::pendingEffectForResolveAction(scene, action);
    bool hidden = false;
    if (pending && pending->resolverPlayerId == scene.viewerPlayerId) {
      for (const auto& effect : pending->ability.effects) {
        hidden = hidden || detail::effectTouchesHiddenInformationForScene(effect);
      }
    }
    if (!hidden) return "missing_pending_choice";
    return std::nullopt;
  }
  // Must come before the zone tests: a looked-at card that can be projected into the hand would
  // otherwise be blocked by the last return when its zone is neither field nor DON!!.
  if (detail::projectableRevealedHandArrival(scene, action)) return std::nullopt;
  if (detail::isSceneInternalSelectionKey(choice->selectionKey)) return "internal_pending_choice";
  // The answer's own keys are tested too, since they may differ from the key of the choice; a
  // single internal key blocks the whole answer.
  for (const auto& [key, value] : action.selectedTargets) {
    if (detail::isSceneInternalSelectionKey(key)) return "internal_pending_choice";
  }
  if (isFieldZone(choice->zone)) {
    // Either kind of pick is enough, so a fieldOrDon choice answered with one DON!! id and no
    // targets passes.
    if (action.selectedTargets.empty() && action.selectedDonIds.empty()) return "pending_selection_required";
    return std::nullopt;
  }
  if (isDonZone(choice->zone)) {
    if (action.selectedDonIds.empty()) return "selected_don_required";
    return std::nullopt;
  }
  return "hidden_or_ordered_choice";
}

std::optional<std::string> declinePendingBlockReason(const SceneViewModel& scene) {
  const auto* choice = scene.pendingEffectChoice();
  if (!choice) return "missing_pending_choice";
  // Only an optional choice can be declined, whatever its zone, so this test precedes the zones.
  if (!choice->optional) return "pending_choice_required";
  if (isFieldZone(choice->zone) || isDonZone(choice->zone)) return std::nullopt;
  return "hidden_or_ordered_choice";
}

}  // namespace

std::optional<std::string> SceneViewModel::localOptimisticFallbackBlockReason(const engine::GameAction& action) const {
  if (action.playerId != viewerPlayerId) return "other_player";
  switch (action.type) {
    case GameActionType::playCard: return playCardBlockReason(*this, action);
    case GameActionType::giveDon:
      if (!action.targetInstanceId) return "missing_don_target";
      if (action.selectedDonIds.empty()) return "selected_don_required";
      return std::nullopt;
    case GameActionType::declareAttack:
      if (!action.cardInstanceId) return "missing_attacker";
      return std::nullopt;
    case GameActionType::activateBlocker:
      if (!action.cardInstanceId) return "missing_blocker";
      return std::nullopt;
    case GameActionType::activateCounter: return counterBlockReason(*this, action);
    case GameActionType::activateAbility:
      // Reads the action alone: an ability used without a selected DON!! is blocked whatever it
      // costs.
      if (action.selectedDonIds.empty()) return "selected_don_required";
      return std::nullopt;
    case GameActionType::resolvePendingEffect: return pendingResolveBlockReason(*this, action);
    case GameActionType::advancePhase: return advancePhaseBlockReason(*this, action);
    case GameActionType::declinePendingEffect: return declinePendingBlockReason(*this);
    case GameActionType::advanceCombat:
      if (!combat) return "missing_combat";
      return std::nullopt;
    case GameActionType::takeMulligan:
      if (status != engine::GameStatus::setup) return "not_setup";
      return std::nullopt;
    case GameActionType::keepOpeningHand:
    case GameActionType::endTurn:
    case GameActionType::concede:
    case GameActionType::training: return "server_only_action";
  }
  // Covers a value outside the cases above, for which the function would otherwise end without
  // returning anything.
  return "server_only_action";
}

namespace detail {

bool isSceneInternalSelectionKey(const std::string& key) {
  return engine::PendingChoiceSelectionKey::fromLegacy(key).isInternal();
}

}  // namespace detail

}  // namespace zelk::online::game_scene
