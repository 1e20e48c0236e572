/*
 * Makes a changed copy of a pending effect by copying the whole object and then overwriting the
 * fields that the changes carry. The original stays as it was, and an empty set of changes gives
 * an equal copy.
 */
#include "models/pending_effect.h"

namespace zelk::engine {

PendingEffect PendingEffect::copyWith(const PendingEffectChanges& changes) const {
  PendingEffect copy = *this;
  if (changes.resolverPlayerId) copy.resolverPlayerId = *changes.resolverPlayerId;
  // Tests whether a value was given, not the value itself, so a given false replaces true.
  if (changes.costsPaid) copy.costsPaid = *changes.costsPaid;
  if (changes.triggerAccepted) copy.triggerAccepted = *changes.triggerAccepted;
  if (changes.resolutionStep) copy.resolutionStep = *changes.resolutionStep;
  if (changes.resolutionProgress) copy.resolutionProgress = *changes.resolutionProgress;
  if (changes.revealedCards) copy.revealedCards = *changes.revealedCards;
  if (changes.revealedChoiceResolved) copy.revealedChoiceResolved = *changes.revealedChoiceResolved;
  if (changes.revealedSelectedCardIds) copy.revealedSelectedCardIds = *changes.revealedSelectedCardIds;
  if (changes.publicRevealedHandCardIds) copy.publicRevealedHandCardIds = *changes.publicRevealedHandCardIds;
  if (changes.revealedCardOrigins) copy.revealedCardOrigins = *changes.revealedCardOrigins;
  if (changes.storedSelectedTargets) copy.storedSelectedTargets = *changes.storedSelectedTargets;
  // For fields that are themselves optional, an absent change means keep, so this assignment can
  // set a value but not remove one.
  if (changes.afterResolutionEventActivatorId) copy.afterResolutionEventActivatorId = *changes.afterResolutionEventActivatorId;
  if (changes.afterResolutionEventBaseCost) copy.afterResolutionEventBaseCost = *changes.afterResolutionEventBaseCost;
  if (changes.simultaneousGroupId) copy.simultaneousGroupId = *changes.simultaneousGroupId;
  if (changes.repeatRemaining) copy.repeatRemaining = *changes.repeatRemaining;
  if (changes.revealedCardsReservation) copy.revealedCardsReservation = *changes.revealedCardsReservation;
  // Must follow the assignment of simultaneousGroupId above, or a value given together with the
  // flag would survive.
  if (changes.clearSimultaneousGroupId) copy.simultaneousGroupId = std::nullopt;
  return copy;
}

}  // namespace zelk::engine
