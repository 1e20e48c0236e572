/*
 * Turns the viewer's answer to a look-at-top-cards choice into a one-card move from the revealed
 * deck cards to the own hand. projectableRevealedHandArrival checks the action against the scene
 * and yields a projection, or nullopt when the move can't be predicted. From that projection,
 * toMotionIntent describes the card's flight and optimisticRevealedHandArrival builds the scene as
 * it looks after the move. Both work from the same snapshot, so the projection belongs with the
 * scene it was computed from.
 */
#include <unordered_set>

#include "game_scene/scene_projection.h"

// One looked-at deck card the viewer moves into the own hand, shown before the server
// confirms it: the card's identity is already public to the viewer.

namespace zelk::online::game_scene::detail {

// The source index is the card's slot among the revealed cards, not its depth in the deck. The
// card starts face up because the viewer already sees it.
engine::PieceMotionIntent SceneRevealedHandArrivalProjection::toMotionIntent(const std::string& motionId) const {
  return engine::PieceMotionIntent{
      .motionId = motionId,
      .kind = engine::PieceMotionKind::card,
      .ownerPlayerId = playerId,
      .cardInstanceId = card.instanceId,
      .cardPublicId = card.cardId,
      .source = {.zone = engine::PieceMotionZone::deck, .index = slotIndex, .pendingEffectId = pendingEffectId},
      .destination = {.zone = engine::PieceMotionZone::hand, .index = handPosition},
      .step = 0,
      .sourceFaceUp = true};
}

std::optional<SceneRevealedHandArrivalProjection> projectableRevealedHandArrival(const SceneViewModel& scene,
                                                                                 const engine::GameAction& action) {
  if (action.type != engine::GameActionType::resolvePendingEffect || action.playerId != scene.viewerPlayerId) {
    return std::nullopt;
  }
  const auto* choice = scene.pendingEffectChoice();
  if (!choice || choice->zone != engine::PendingEffectChoiceZone::revealed) return std::nullopt;
  const auto* pending = pendingEffectWithId(scene, choice->pendingEffectId);
  if (!pending || pending->resolverPlayerId != action.playerId) return std::nullopt;
  // One matching effect in the current step is enough; the same look effect with another
  // destination doesn't count.
  bool movesToHand = false;
  for (const auto* effect : currentStepEffects(*pending)) {
    movesToHand = movesToHand || (effect->type == engine::EffectType::lookAtTopDeckCardsAndMoveSelection &&
                                  effect->selectedDestination == engine::EffectCardDestination::hand);
  }
  if (!movesToHand) return std::nullopt;

  std::optional<std::string> chosen;
  // Empty values and keys the choice doesn't accept are skipped. The same card under two keys
  // counts once, but two different cards give nullopt, since a projection carries a single card.
  for (const auto& [key, value] : action.selectedTargets) {
    if (value.empty() || !choiceAcceptsSelectionKey(*choice, key)) continue;
    if (chosen && *chosen != value) return std::nullopt;
    chosen = value;
  }
  if (!chosen) return std::nullopt;
  const auto valid = choice->validInstanceIds();
  const std::unordered_set<std::string> validIds(valid.begin(), valid.end());
  if (!validIds.contains(*chosen)) return std::nullopt;

  // The card must sit in a second hand that belongs to this effect and player and is reserved from
  // the deck; otherwise the loop falls through to nullopt.
  for (const auto& hand : scene.publicSecondHands) {
    if (hand.pendingEffectId != pending->id || hand.ownerPlayerId != action.playerId ||
        hand.reservation.zone != engine::RevealedCardsReservationZone::deck) {
      continue;
    }
    for (const auto& slot : hand.slots) {
      if (!slot.card || slot.card->instanceId != *chosen) continue;
      const std::int64_t progress = pending->resolutionProgress + 1;
      bool finished = progress >= choice->maxSelections;
      // Below the maximum, the choice still ends when no other selectable card is left. With
      // maxSelections 2 and progress going from 0 to 1, it stays open only if another slot holds a
      // valid card.
      if (!finished) {
        finished = true;
        for (const auto& other : hand.slots) {
          if (other.index != slot.index && other.card && validIds.contains(other.card->instanceId)) finished = false;
        }
      }
      // handCount is read before the card arrives, so it is the zero-based position just past the
      // current hand: with 5 cards, position 5.
      return SceneRevealedHandArrivalProjection{.playerId = action.playerId,
                                                .pendingEffectId = pending->id,
                                                .slotIndex = slot.index,
                                                .handPosition = scene.self.handCount,
                                                .card = *slot.card,
                                                .resolutionProgress = progress,
                                                .finished = finished};
    }
  }
  return std::nullopt;
}

// Closes the gap by renumbering the kept slots from zero: removing slot 1 of 0, 1, 2 leaves 0 and
// 1. Slots without a card are kept.
ScenePublicSecondHand secondHandWithoutCard(const ScenePublicSecondHand& hand, const std::string& instanceId) {
  std::vector<ScenePublicSecondHandSlot> slots;
  for (const auto& slot : hand.slots) {
    if (slot.card && slot.card->instanceId == instanceId) continue;
    ScenePublicSecondHandSlot kept = slot;
    kept.index = static_cast<std::int64_t>(slots.size());
    slots.push_back(std::move(kept));
  }
  ScenePublicSecondHand next = hand;
  next.slots = ImmutableList<ScenePublicSecondHandSlot>(std::move(slots));
  return next;
}

SceneViewModel optimisticRevealedHandArrival(const SceneViewModel& scene,
                                             const SceneRevealedHandArrivalProjection& projection) {
  const std::string& id = projection.card.instanceId;
  // Keeps the id lists free of duplicates if the id is already recorded.
  const auto appendOnce = [&](const ImmutableList<std::string>& ids) {
    for (const auto& existing : ids) {
      if (existing == id) return ids;
    }
    return ids.pushBack(id);
  };
  std::vector<engine::PendingEffect> pendingEffects;
  for (const auto& pending : scene.pendingEffects) {
    if (pending.id != projection.pendingEffectId) {
      pendingEffects.push_back(pending);
      continue;
    }
    std::vector<engine::GameCard> revealed;
    for (const auto& card : pending.revealedCards) {
      if (card.instanceId != id) revealed.push_back(card);
    }
    // The effect stays in the list even when finished; only its flag changes, and a flag already
    // set is never cleared.
    pendingEffects.push_back(
        pending.copyWith({.resolutionProgress = projection.resolutionProgress,
                          .revealedCards = ImmutableList<engine::GameCard>(std::move(revealed)),
                          .revealedChoiceResolved = pending.revealedChoiceResolved || projection.finished,
                          .revealedSelectedCardIds = appendOnce(pending.revealedSelectedCardIds),
                          .publicRevealedHandCardIds = appendOnce(pending.publicRevealedHandCardIds)}));
  }
  std::vector<ScenePublicSecondHand> secondHands;
  for (const auto& hand : scene.publicSecondHands) {
    const bool held = hand.pendingEffectId == projection.pendingEffectId && hand.ownerPlayerId == projection.playerId;
    secondHands.push_back(held ? secondHandWithoutCard(hand, id) : hand);
  }
  // Dropping any copy with the same id before appending leaves the card in the hand once, at the
  // end, in line with handPosition.
  std::vector<SceneHandCard> hand;
  for (const auto& card : scene.self.hand) {
    if (card.instanceId != id) hand.push_back(card);
  }
  hand.push_back(projection.card);
  const std::int64_t handCount = scene.self.handCount + 1;
  const auto self =
      scene.self.copyWith({.hand = ImmutableList<SceneHandCard>(std::move(hand))}).copyWith({.handCount = handCount});
  return scene.copyWith({.pendingEffects = ImmutableList<engine::PendingEffect>(std::move(pendingEffects)),
                         .publicSecondHands = ImmutableList<ScenePublicSecondHand>(std::move(secondHands)),
                         .self = self});
}

}  // namespace zelk::online::game_scene::detail
