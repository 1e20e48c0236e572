/*
 * Builds changed copies of the card values while leaving the originals untouched. Each copyWith
 * starts from a full copy of the object and then overwrites just the fields whose optional in the
 * changes struct holds a value. An empty optional therefore means "keep the current value", so
 * passing no changes yields an equal copy. Fields with no counterpart in the changes struct are
 * carried over as they are.
 */
#include "models/card_instances.h"

namespace zelk::engine {

BoardCard BoardCard::copyWith(const BoardCardChanges& changes) const {
  BoardCard copy = *this;
  // The test asks whether a value is present, not whether it is true, so a change holding false
  // does set the card to not rested.
  if (changes.rested) copy.rested = *changes.rested;
  // The given list replaces the old one whole; to add one id, the caller passes the old ids plus
  // the new one. A present but empty list detaches all.
  if (changes.attachedDonIds) copy.attachedDonIds = *changes.attachedDonIds;
  // Replaces rather than adds: with 2000 on the card and 1000 in the changes, the copy holds 1000.
  if (changes.powerModifierThisTurn) copy.powerModifierThisTurn = *changes.powerModifierThisTurn;
  if (changes.powerModifierUntilNextTurn) copy.powerModifierUntilNextTurn = *changes.powerModifierUntilNextTurn;
  if (changes.powerModifiersUntilTurnEnd) copy.powerModifiersUntilTurnEnd = *changes.powerModifiersUntilTurnEnd;
  if (changes.basePowerOverrideThisTurn) copy.basePowerOverrideThisTurn = *changes.basePowerOverrideThisTurn;
  if (changes.basePowerOverrideExpiresAtEndOfTurnPlayerId) copy.basePowerOverrideExpiresAtEndOfTurnPlayerId = *changes.basePowerOverrideExpiresAtEndOfTurnPlayerId;
  if (changes.costModifierThisTurn) copy.costModifierThisTurn = *changes.costModifierThisTurn;
  if (changes.costModifiersUntilTurnEnd) copy.costModifiersUntilTurnEnd = *changes.costModifiersUntilTurnEnd;
  if (changes.protectedFromKoThisBattle) copy.protectedFromKoThisBattle = *changes.protectedFromKoThisBattle;
  if (changes.protectedFromKoThisTurn) copy.protectedFromKoThisTurn = *changes.protectedFromKoThisTurn;
  if (changes.protectedFromBattleKoThisTurn) copy.protectedFromBattleKoThisTurn = *changes.protectedFromBattleKoThisTurn;
  if (changes.skipNextRefreshActive) copy.skipNextRefreshActive = *changes.skipNextRefreshActive;
  if (changes.temporaryKeywords) copy.temporaryKeywords = *changes.temporaryKeywords;
  if (changes.temporaryKeywordsThisBattle) copy.temporaryKeywordsThisBattle = *changes.temporaryKeywordsThisBattle;
  if (changes.keywordModifiersUntilTurnEnd) copy.keywordModifiersUntilTurnEnd = *changes.keywordModifiersUntilTurnEnd;
  // An empty optional in the changes already means "keep", so removing the override needs its own
  // flag. It runs after the assignments above, so with both a value of 7000 and the flag set the
  // copy ends without an override.
  if (changes.clearBasePowerOverrideThisTurn) copy.basePowerOverrideThisTurn = std::nullopt;
  // Independent of the flag before it: clearing the override alone leaves its expiry player in
  // place, so a caller dropping both must set both flags.
  if (changes.clearBasePowerOverrideExpiresAtEndOfTurnPlayerId) copy.basePowerOverrideExpiresAtEndOfTurnPlayerId = std::nullopt;
  return copy;
}

StageCard StageCard::copyWith(const StageCardChanges& changes) const {
  StageCard copy = *this;
  if (changes.rested) copy.rested = *changes.rested;
  if (changes.skipNextRefreshActive) copy.skipNextRefreshActive = *changes.skipNextRefreshActive;
  return copy;
}

DonCard DonCard::copyWith(const DonCardChanges& changes) const {
  DonCard copy = *this;
  if (changes.id) copy.id = *changes.id;
  if (changes.rested) copy.rested = *changes.rested;
  if (changes.skipNextRefreshActive) copy.skipNextRefreshActive = *changes.skipNextRefreshActive;
  return copy;
}

}  // namespace zelk::engine
