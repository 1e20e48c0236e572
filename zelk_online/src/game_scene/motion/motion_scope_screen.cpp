/*
 * Keeps the screen's bookkeeping for locally trashed cards, the preview handed to a motion and the
 * opening deal, and has the host rebuild after changes made by the consume, cleanup and deal
 * handlers. A local trash is held as an intent, a pending id and a server sequence under one card
 * id. Intents can be consumed alone, a confirmation clears all three, and a refusal clears the
 * other two once the intent is gone. The free functions derive the deal key and tie a drag origin
 * to a pending-effect action.
 */
#include "game_scene/motion/motion_scope_screen.h"

#include <algorithm>

#include "game_scene/motion/motion_flight_rules.h"

namespace zelk::online::game_scene::motion {

void SceneMotionScreenBookkeeping::recordLocalTrashIntent(const SceneMotionLocalTrashIntent& intent,
                                                          std::int64_t serverSequence) {
  localTrashIntents_ = localTrashIntents_.set(intent.cardId, intent);
  pendingLocalTrashIds_.insert(intent.cardId);
  // Remembers how far the server was at the moment of the trash, so that abandonRefusedLocalTrash
  // can tell a later state from the one the player acted on.
  pendingLocalTrashSequences_ = pendingLocalTrashSequences_.set(intent.cardId, serverSequence);
}

void SceneMotionScreenBookkeeping::abandonRefusedLocalTrash(const std::function<bool(const std::string&)>& backInHand,
                                                            std::int64_t serverSequence) {
  if (pendingLocalTrashIds_.empty() && localTrashIntents_.empty()) return;
  IdSet pending;
  for (const auto& id : pendingLocalTrashIds_.ids()) {
    const std::int64_t recorded = pendingLocalTrashSequences_.contains(id) ? pendingLocalTrashSequences_.at(id) : -1;
    // With 12 recorded, a card seen in hand at sequence 12 stays pending, since that state may
    // predate the trash; at 13 it is given up. An intent not yet consumed also keeps it pending. A
    // missing sequence reads as -1, so any sequence from 0 up counts as later.
    if (backInHand(id) && !localTrashIntents_.contains(id) && recorded < serverSequence) {
      if (pendingLocalTrashSequences_.contains(id)) pendingLocalTrashSequences_ = pendingLocalTrashSequences_.erase(id);
      continue;
    }
    pending.insert(id);
  }
  pendingLocalTrashIds_ = std::move(pending);
}

void SceneMotionScreenBookkeeping::consumeDragReleaseMotionOrigins(const IdSet& ids) {
  if (!host_.mounted() || ids.empty()) return;
  if (host_.removeDragReleaseOrigins(ids)) host_.rebuild();
}

void SceneMotionScreenBookkeeping::consumeLocalTrashIntents(const IdSet& ids) {
  if (!host_.mounted() || ids.empty()) return;
  bool removed = false;
  for (const auto& id : ids.ids()) {
    if (!localTrashIntents_.contains(id)) continue;
    // The pending id and its sequence stay behind, waiting for a confirmation or a refusal.
    localTrashIntents_ = localTrashIntents_.erase(id);
    removed = true;
  }
  if (removed) host_.rebuild();
}

void SceneMotionScreenBookkeeping::consumeLocalTrashConfirmations(const IdSet& ids) {
  bool removed = false;
  IdSet pending;
  for (const auto& id : pendingLocalTrashIds_.ids()) {
    if (ids.contains(id)) {
      removed = true;
    } else {
      pending.insert(id);
    }
  }
  pendingLocalTrashIds_ = std::move(pending);
  for (const auto& id : ids.ids()) {
    if (localTrashIntents_.contains(id)) {
      localTrashIntents_ = localTrashIntents_.erase(id);
      removed = true;
    }
    if (pendingLocalTrashSequences_.contains(id)) {
      pendingLocalTrashSequences_ = pendingLocalTrashSequences_.erase(id);
      removed = true;
    }
  }
  // One rebuild covers all ids, and there is none when no store held any of them.
  if (removed) host_.rebuild();
}

void SceneMotionScreenBookkeeping::handleMotionInteractionCleanup(const IdSet& ids, const IdSet& preservePreviewIds) {
  if (!host_.mounted() || ids.empty()) return;
  for (const auto& id : ids.ids()) {
    host_.forgetPointerStateOf(id);
    clearMotionPreviewHandoff(id);
    // Preserved ids keep only their preview; their pointer state and handoff are dropped like the
    // rest.
    if (!preservePreviewIds.contains(id)) host_.closePreviewOf(id);
  }
  host_.rebuild();
}

void SceneMotionScreenBookkeeping::startMotionPreviewHandoff(const std::string& cardId, ScheduledTask timer) {
  previewHandoffCardId_ = cardId;
  // Moves on at every start and every effective clear, so a number taken at one start no longer
  // matches once that handoff has ended or been replaced.
  ++previewHandoffGeneration_;
  previewHandoffTimer_ = std::move(timer);
}

void SceneMotionScreenBookkeeping::clearMotionPreviewHandoff(const std::optional<std::string>& cardId) {
  if (!previewHandoffCardId_) return;
  // A named card clears only its own handoff; without a name, whichever is running is cleared.
  if (cardId && previewHandoffCardId_ != cardId) return;
  previewHandoffCardId_.reset();
  ++previewHandoffGeneration_;
  previewHandoffTimer_.cancel();
}

void SceneMotionScreenBookkeeping::handleOpeningHandDealActiveChanged(bool active,
                                                                      const std::optional<std::string>& dealKey) {
  if (!host_.mounted()) return;
  const auto key = active ? std::nullopt : dealKey;
  // Repeated reports stop here. An inactive report with a key not yet noted goes through although
  // the flag is unchanged, so that deal's key is still stored.
  if (openingHandDealActive_ == active && (active || !key || key == lastDealKey_)) return;
  openingHandDealActive_ = active;
  if (active) {
    // Forgetting the key lets the same deal be noted again when it ends.
    lastDealKey_.reset();
  } else if (key) {
    lastDealKey_ = key;
  }
  host_.rebuild();
}

std::optional<std::string> sceneOpeningHandDealKey(const SceneViewModel& model, bool localSession) {
  if (!sceneOpeningHandDealEligible(model)) return std::nullopt;
  // Leaves the viewer out, so in a local session the key stays the same when the viewing player
  // changes.
  if (localSession) return model.matchId + ":local-self";
  return model.matchId + ":" + model.viewerPlayerId;
}

std::optional<SceneMotionDragReleaseOrigin> sceneBoundPendingMotionOrigin(
    const engine::GameAction& action, const SceneViewModel& model, const std::string& actionId,
    const engine::OrderedMap<std::string, SceneMotionDragReleaseOrigin>& origins) {
  if (actionId.empty() || action.type != engine::GameActionType::resolvePendingEffect) return std::nullopt;
  const auto* choice = model.pendingEffectChoice();
  if (!choice || choice->zone != engine::PendingEffectChoiceZone::revealed) return std::nullopt;
  const auto valid = choice->validInstanceIds();
  std::optional<std::string> chosen;
  for (const auto& [key, value] : action.selectedTargets) {
    std::size_t start = 0;
    // Splits at commas without trimming and stops at the first valid id. For "a,b" the pieces
    // start at 0 and 2; after the last one start becomes 4, past the size of 3, which ends the
    // loop.
    while (!chosen && start <= value.size()) {
      const auto end = std::min(value.find(',', start), value.size());
      const auto id = value.substr(start, end - start);
      if (std::find(valid.begin(), valid.end(), id) != valid.end()) chosen = id;
      start = end + 1;
    }
    if (chosen) break;
  }
  if (!chosen) return std::nullopt;
  const auto effect = std::find_if(model.pendingEffects.begin(), model.pendingEffects.end(),
                                   [&](const auto& pending) { return pending.id == choice->pendingEffectId; });
  if (effect == model.pendingEffects.end()) return std::nullopt;
  const auto& effects = effect->ability.effects;
  const bool looksIntoHand = std::any_of(effects.begin(), effects.end(), [&](const engine::EffectDefinition& step) {
    // Only the step the effect is resolving now counts; a matching look at another step of the
    // same ability doesn't bind the origin.
    return step.resolutionStep == effect->resolutionStep &&
           step.type == engine::EffectType::lookAtTopDeckCardsAndMoveSelection &&
           step.selectedDestination == engine::EffectCardDestination::hand;
  });
  if (!looksIntoHand) return std::nullopt;
  const auto* origin = origins.find(*chosen);
  if (!origin || origin->zone != SceneMotionZone::revealed) return std::nullopt;
  return origin->boundTo(actionId);
}

}  // namespace zelk::online::game_scene::motion
