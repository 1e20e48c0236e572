/*
 * Derives new match states from old ones and answers lookups of players and card definitions. The
 * four copyWith overloads copy or move the state, then hand it to one helper that replaces the
 * fields present in the changes. When the pending queue is among them, the helper also parses the
 * number out of each queued id and raises the state's highest known number. The lookups leave the
 * state as it is and report a failed search by throwing.
 */
#include "models/game_state.h"

#include <algorithm>
#include <utility>

#include "engine_errors.h"
#include "models/missing_card_definition_exception.h"
#include "models/taken_change.h"

namespace zelk::engine {
namespace {

// Changes is deduced as const from the const& overloads and as non-const from the && ones, which
// is what lets takenChange copy in one case and move in the other. A field added to
// GameStateChanges needs its own line here, or setting it has no effect.
template <typename Changes>
void gameStateApplyChanges(GameState& copy, Changes& changes) {
  if (changes.status) copy.status = detail::takenChange(*changes.status);
  if (changes.setupStep) copy.setupStep = detail::takenChange(*changes.setupStep);
  if (changes.phase) copy.phase = detail::takenChange(*changes.phase);
  if (changes.turnNumber) copy.turnNumber = detail::takenChange(*changes.turnNumber);
  // An absent change means keep, so there is no way to reset the active player to absent through
  // this path; the same holds for winnerPlayerId.
  if (changes.activePlayerId) copy.activePlayerId = detail::takenChange(*changes.activePlayerId);
  if (changes.players) copy.players = detail::takenChange(*changes.players);
  if (changes.cardDefinitions) copy.cardDefinitions = detail::takenChange(*changes.cardDefinitions);
  if (changes.pendingEffects) {
    copy.pendingEffects = detail::takenChange(*changes.pendingEffects);
    // Reads the queue from the copy, since the one in changes may already have been moved out.
    for (const auto& pending : copy.pendingEffects) {
      // Only ever raises the number. With 7 stored, a new queue of pending-3-a and pending-9-b
      // gives 9, and a later empty queue leaves 9 in place, so numbers of resolved effects are not
      // handed out again.
      copy.lastPendingIdNumber = std::max(copy.lastPendingIdNumber, pendingIdNumber(pending.id));
    }
  }
  if (changes.usedOncePerTurnKeys) copy.usedOncePerTurnKeys = detail::takenChange(*changes.usedOncePerTurnKeys);
  if (changes.deferredAutoEvents) copy.deferredAutoEvents = detail::takenChange(*changes.deferredAutoEvents);
  if (changes.pendingResolutionDepth) copy.pendingResolutionDepth = detail::takenChange(*changes.pendingResolutionDepth);
  if (changes.cardsDrawnThisActionByPlayer) copy.cardsDrawnThisActionByPlayer = detail::takenChange(*changes.cardsDrawnThisActionByPlayer);
  if (changes.deferredLifeAddedToHandPlayerIds) copy.deferredLifeAddedToHandPlayerIds = detail::takenChange(*changes.deferredLifeAddedToHandPlayerIds);
  if (changes.lifeLookReturnMotionHints) copy.lifeLookReturnMotionHints = detail::takenChange(*changes.lifeLookReturnMotionHints);
  if (changes.cardMoveMotionHints) copy.cardMoveMotionHints = detail::takenChange(*changes.cardMoveMotionHints);
  if (changes.pieceMotionIntents) copy.pieceMotionIntents = detail::takenChange(*changes.pieceMotionIntents);
  if (changes.lifeToHandEffectLockedPlayerIds) copy.lifeToHandEffectLockedPlayerIds = detail::takenChange(*changes.lifeToHandEffectLockedPlayerIds);
  if (changes.donActiveByCharacterEffectLockedPlayerIds) copy.donActiveByCharacterEffectLockedPlayerIds = detail::takenChange(*changes.donActiveByCharacterEffectLockedPlayerIds);
  if (changes.ownEffectDrawLockedPlayerIds) copy.ownEffectDrawLockedPlayerIds = detail::takenChange(*changes.ownEffectDrawLockedPlayerIds);
  if (changes.bottomDeckAtEndOfBattleInstanceIds) copy.bottomDeckAtEndOfBattleInstanceIds = detail::takenChange(*changes.bottomDeckAtEndOfBattleInstanceIds);
  if (changes.bottomDeckAtEndOfTurnInstanceIds) copy.bottomDeckAtEndOfTurnInstanceIds = detail::takenChange(*changes.bottomDeckAtEndOfTurnInstanceIds);
  if (changes.trashAtEndOfTurnInstanceIds) copy.trashAtEndOfTurnInstanceIds = detail::takenChange(*changes.trashAtEndOfTurnInstanceIds);
  if (changes.deckBecameEmptyThisTurnPlayerIds) copy.deckBecameEmptyThisTurnPlayerIds = detail::takenChange(*changes.deckBecameEmptyThisTurnPlayerIds);
  if (changes.characterKoThisTurnOwnerPlayerIds) copy.characterKoThisTurnOwnerPlayerIds = detail::takenChange(*changes.characterKoThisTurnOwnerPlayerIds);
  if (changes.handTrashedByEffectThisTurnPlayerIds) copy.handTrashedByEffectThisTurnPlayerIds = detail::takenChange(*changes.handTrashedByEffectThisTurnPlayerIds);
  if (changes.lifeRemovedThisTurnPlayerIds) copy.lifeRemovedThisTurnPlayerIds = detail::takenChange(*changes.lifeRemovedThisTurnPlayerIds);
  if (changes.delayedEffects) copy.delayedEffects = detail::takenChange(*changes.delayedEffects);
  if (changes.leaderBattledCharacterThisTurnInstanceIds) copy.leaderBattledCharacterThisTurnInstanceIds = detail::takenChange(*changes.leaderBattledCharacterThisTurnInstanceIds);
  if (changes.attackRestrictions) copy.attackRestrictions = detail::takenChange(*changes.attackRestrictions);
  if (changes.leaderAttackRestrictions) copy.leaderAttackRestrictions = detail::takenChange(*changes.leaderAttackRestrictions);
  if (changes.playerLeaderAttackRestrictions) copy.playerLeaderAttackRestrictions = detail::takenChange(*changes.playerLeaderAttackRestrictions);
  if (changes.leaderCharacterAttackRestrictions) copy.leaderCharacterAttackRestrictions = detail::takenChange(*changes.leaderCharacterAttackRestrictions);
  if (changes.blockerActivationRestrictions) copy.blockerActivationRestrictions = detail::takenChange(*changes.blockerActivationRestrictions);
  if (changes.attackerBlockerRestrictions) copy.attackerBlockerRestrictions = detail::takenChange(*changes.attackerBlockerRestrictions);
  if (changes.characterPlayRestrictions) copy.characterPlayRestrictions = detail::takenChange(*changes.characterPlayRestrictions);
  if (changes.restRestrictions) copy.restRestrictions = detail::takenChange(*changes.restRestrictions);
  if (changes.onPlayEffectNegations) copy.onPlayEffectNegations = detail::takenChange(*changes.onPlayEffectNegations);
  if (changes.cardEffectNegations) copy.cardEffectNegations = detail::takenChange(*changes.cardEffectNegations);
  if (changes.negatedEffectThisTurnInstanceIds) copy.negatedEffectThisTurnInstanceIds = detail::takenChange(*changes.negatedEffectThisTurnInstanceIds);
  if (changes.battleKoProtectionUntilNextTurnInstanceIds) copy.battleKoProtectionUntilNextTurnInstanceIds = detail::takenChange(*changes.battleKoProtectionUntilNextTurnInstanceIds);
  if (changes.trashHandBattleKoProtectionThisTurnInstanceIds) copy.trashHandBattleKoProtectionThisTurnInstanceIds = detail::takenChange(*changes.trashHandBattleKoProtectionThisTurnInstanceIds);
  if (changes.effectKoProtectionUntilNextTurnPlayerIds) copy.effectKoProtectionUntilNextTurnPlayerIds = detail::takenChange(*changes.effectKoProtectionUntilNextTurnPlayerIds);
  if (changes.temporaryCostReductions) copy.temporaryCostReductions = detail::takenChange(*changes.temporaryCostReductions);
  if (changes.eventBaseCostsActivatedThisTurn) copy.eventBaseCostsActivatedThisTurn = detail::takenChange(*changes.eventBaseCostsActivatedThisTurn);
  if (changes.extraTurnPlayerIds) copy.extraTurnPlayerIds = detail::takenChange(*changes.extraTurnPlayerIds);
  if (changes.trainingOpeningHandEditedPlayerIds) copy.trainingOpeningHandEditedPlayerIds = detail::takenChange(*changes.trainingOpeningHandEditedPlayerIds);
  if (changes.eventLog) copy.eventLog = detail::takenChange(*changes.eventLog);
  if (changes.gameLog) copy.gameLog = detail::takenChange(*changes.gameLog);
  if (changes.seedState) copy.seedState = detail::takenChange(*changes.seedState);
  if (changes.combat) copy.combat = detail::takenChange(*changes.combat);
  if (changes.winnerPlayerId) copy.winnerPlayerId = detail::takenChange(*changes.winnerPlayerId);
  // Comes after the combat assignment, so when both are given the battle ends up absent.
  if (changes.clearCombat) copy.combat = std::nullopt;
}

}  // namespace

// Reads the decimal digits straight after the prefix and stops at the first other character or the
// end: "pending-12-x" gives 12. An id without the prefix, or with no digit after it, gives 0,
// which can never raise a stored maximum that starts at 0.
std::int64_t pendingIdNumber(std::string_view id) {
  constexpr std::string_view prefix = "pending-";
  if (!id.starts_with(prefix)) return 0;
  std::int64_t number = 0;
  for (std::size_t i = prefix.size(); i < id.size() && id[i] >= '0' && id[i] <= '9'; ++i) {
    // Checked before another digit is appended, so the multiplication cannot overflow 64 bits: the
    // largest value that passes is 100000000000, which grows to at most 1000000000009. A longer
    // run of digits counts as no number at all instead of a cut-off one.
    if (number > 100000000000LL) return 0;
    number = number * 10 + (id[i] - '0');
  }
  return number;
}

// Leaves both the state and the changes usable. A call without arguments on a named state lands
// here, because the overloads taking changes by && have no default.
GameState GameState::copyWith(const GameStateChanges& changes) const& {
  GameState copy = *this;
  gameStateApplyChanges(copy, changes);
  return copy;
}

GameState GameState::copyWith(const GameStateChanges& changes) && {
  // The source state is left moved-from, so a caller that used std::move on a named state must not
  // read its lists afterwards.
  GameState copy = std::move(*this);
  gameStateApplyChanges(copy, changes);
  return copy;
}

GameState GameState::copyWith(GameStateChanges&& changes) const& {
  GameState copy = *this;
  // Passed by name, changes is a non-const lvalue, so its values can be taken; the caller should
  // not reuse it.
  gameStateApplyChanges(copy, changes);
  return copy;
}

GameState GameState::copyWith(GameStateChanges&& changes) && {
  GameState copy = std::move(*this);
  // Both sides are consumed here: the old state's values were moved into copy, and the
  // replacements are moved over them.
  gameStateApplyChanges(copy, changes);
  return copy;
}

// The returned reference points into this state's player list, so it must not be kept longer than
// the state.
const GamePlayer& GameState::playerById(const std::string& playerId) const& {
  for (const auto& player : players) {
    if (player.playerId == playerId) return player;
  }
  throw StateError("No player \"" + playerId + "\" in match \"" + matchId + "\".");
}

// For players p1 and p2, "p1" gives p2, "p2" gives p1 and an unknown "x" gives p1, as the first id
// that differs.
std::string GameState::otherPlayerId(const std::string& playerId) const {
  for (const auto& player : players) {
    if (player.playerId != playerId) return player.playerId;
  }
  // Reached only when no id differs, either because the list is empty or because each player has
  // the given id; the check keeps front() from being called on an empty list.
  if (players.empty()) throw StateError("Match \"" + matchId + "\" has no players.");
  return players.front().playerId;
}

GamePlayer GameState::playerById(const std::string& playerId) const&& {
  // The cast to a const lvalue selects the reference overload; without it the call could pick this
  // function again on a moved value. The result is copied into the return value before the
  // temporary dies.
  return static_cast<const GameState&>(*this).playerById(playerId);
}

CardDefinition GameState::definitionFor(const std::string& publicId, const DefinitionLookupContext& context) const {
  // Tested before the map, so an entry stored under the placeholder id would never be used.
  if (publicId == unknownCardId) return CardDefinition::unknown();
  // The lookup yields a pointer that is null when the id has no entry; the definition is returned
  // as a copy, so it does not depend on the state's lifetime.
  if (const CardDefinition* definition = cardDefinitions.find(publicId)) return *definition;
  // The context plays no part in the search and only fills in the exception.
  throw MissingCardDefinitionException(publicId, context.zone, context.ownerPlayerId, context.actionType);
}

}  // namespace zelk::engine
