#include "models/game_state.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "engine_errors.h"
#include "models/missing_card_definition_exception.h"

namespace zelk::engine {
namespace {

// A value of changes that are taken as a whole is moved; of shared changes, copied.
template <typename T>
decltype(auto) takenStateChange(T& value) {
  if constexpr (std::is_const_v<T>) {
    return (value);
  } else {
    return std::move(value);
  }
}

template <typename Changes>
void gameStateApplyChanges(GameState& copy, Changes& changes) {
  if (changes.status) copy.status = takenStateChange(*changes.status);
  if (changes.setupStep) copy.setupStep = takenStateChange(*changes.setupStep);
  if (changes.phase) copy.phase = takenStateChange(*changes.phase);
  if (changes.turnNumber) copy.turnNumber = takenStateChange(*changes.turnNumber);
  if (changes.activePlayerId) copy.activePlayerId = takenStateChange(*changes.activePlayerId);
  if (changes.players) copy.players = takenStateChange(*changes.players);
  if (changes.cardDefinitions) copy.cardDefinitions = takenStateChange(*changes.cardDefinitions);
  if (changes.pendingEffects) {
    copy.pendingEffects = takenStateChange(*changes.pendingEffects);
    for (const auto& pending : copy.pendingEffects) {
      copy.lastPendingIdNumber = std::max(copy.lastPendingIdNumber, pendingIdNumber(pending.id));
    }
  }
  if (changes.usedOncePerTurnKeys) copy.usedOncePerTurnKeys = takenStateChange(*changes.usedOncePerTurnKeys);
  if (changes.deferredAutoEvents) copy.deferredAutoEvents = takenStateChange(*changes.deferredAutoEvents);
  if (changes.pendingResolutionDepth) copy.pendingResolutionDepth = takenStateChange(*changes.pendingResolutionDepth);
  if (changes.cardsDrawnThisActionByPlayer) copy.cardsDrawnThisActionByPlayer = takenStateChange(*changes.cardsDrawnThisActionByPlayer);
  if (changes.deferredLifeAddedToHandPlayerIds) copy.deferredLifeAddedToHandPlayerIds = takenStateChange(*changes.deferredLifeAddedToHandPlayerIds);
  if (changes.lifeLookReturnMotionHints) copy.lifeLookReturnMotionHints = takenStateChange(*changes.lifeLookReturnMotionHints);
  if (changes.cardMoveMotionHints) copy.cardMoveMotionHints = takenStateChange(*changes.cardMoveMotionHints);
  if (changes.pieceMotionIntents) copy.pieceMotionIntents = takenStateChange(*changes.pieceMotionIntents);
  if (changes.lifeToHandEffectLockedPlayerIds) copy.lifeToHandEffectLockedPlayerIds = takenStateChange(*changes.lifeToHandEffectLockedPlayerIds);
  if (changes.donActiveByCharacterEffectLockedPlayerIds) copy.donActiveByCharacterEffectLockedPlayerIds = takenStateChange(*changes.donActiveByCharacterEffectLockedPlayerIds);
  if (changes.ownEffectDrawLockedPlayerIds) copy.ownEffectDrawLockedPlayerIds = takenStateChange(*changes.ownEffectDrawLockedPlayerIds);
  if (changes.bottomDeckAtEndOfBattleInstanceIds) copy.bottomDeckAtEndOfBattleInstanceIds = takenStateChange(*changes.bottomDeckAtEndOfBattleInstanceIds);
  if (changes.bottomDeckAtEndOfTurnInstanceIds) copy.bottomDeckAtEndOfTurnInstanceIds = takenStateChange(*changes.bottomDeckAtEndOfTurnInstanceIds);
  if (changes.trashAtEndOfTurnInstanceIds) copy.trashAtEndOfTurnInstanceIds = takenStateChange(*changes.trashAtEndOfTurnInstanceIds);
  if (changes.deckBecameEmptyThisTurnPlayerIds) copy.deckBecameEmptyThisTurnPlayerIds = takenStateChange(*changes.deckBecameEmptyThisTurnPlayerIds);
  if (changes.characterKoThisTurnOwnerPlayerIds) copy.characterKoThisTurnOwnerPlayerIds = takenStateChange(*changes.characterKoThisTurnOwnerPlayerIds);
  if (changes.handTrashedByEffectThisTurnPlayerIds) copy.handTrashedByEffectThisTurnPlayerIds = takenStateChange(*changes.handTrashedByEffectThisTurnPlayerIds);
  if (changes.lifeRemovedThisTurnPlayerIds) copy.lifeRemovedThisTurnPlayerIds = takenStateChange(*changes.lifeRemovedThisTurnPlayerIds);
  if (changes.delayedEffects) copy.delayedEffects = takenStateChange(*changes.delayedEffects);
  if (changes.leaderBattledCharacterThisTurnInstanceIds) copy.leaderBattledCharacterThisTurnInstanceIds = takenStateChange(*changes.leaderBattledCharacterThisTurnInstanceIds);
  if (changes.attackRestrictions) copy.attackRestrictions = takenStateChange(*changes.attackRestrictions);
  if (changes.leaderAttackRestrictions) copy.leaderAttackRestrictions = takenStateChange(*changes.leaderAttackRestrictions);
  if (changes.playerLeaderAttackRestrictions) copy.playerLeaderAttackRestrictions = takenStateChange(*changes.playerLeaderAttackRestrictions);
  if (changes.leaderCharacterAttackRestrictions) copy.leaderCharacterAttackRestrictions = takenStateChange(*changes.leaderCharacterAttackRestrictions);
  if (changes.blockerActivationRestrictions) copy.blockerActivationRestrictions = takenStateChange(*changes.blockerActivationRestrictions);
  if (changes.attackerBlockerRestrictions) copy.attackerBlockerRestrictions = takenStateChange(*changes.attackerBlockerRestrictions);
  if (changes.characterPlayRestrictions) copy.characterPlayRestrictions = takenStateChange(*changes.characterPlayRestrictions);
  if (changes.restRestrictions) copy.restRestrictions = takenStateChange(*changes.restRestrictions);
  if (changes.onPlayEffectNegations) copy.onPlayEffectNegations = takenStateChange(*changes.onPlayEffectNegations);
  if (changes.cardEffectNegations) copy.cardEffectNegations = takenStateChange(*changes.cardEffectNegations);
  if (changes.negatedEffectThisTurnInstanceIds) copy.negatedEffectThisTurnInstanceIds = takenStateChange(*changes.negatedEffectThisTurnInstanceIds);
  if (changes.battleKoProtectionUntilNextTurnInstanceIds) copy.battleKoProtectionUntilNextTurnInstanceIds = takenStateChange(*changes.battleKoProtectionUntilNextTurnInstanceIds);
  if (changes.trashHandBattleKoProtectionThisTurnInstanceIds) copy.trashHandBattleKoProtectionThisTurnInstanceIds = takenStateChange(*changes.trashHandBattleKoProtectionThisTurnInstanceIds);
  if (changes.effectKoProtectionUntilNextTurnPlayerIds) copy.effectKoProtectionUntilNextTurnPlayerIds = takenStateChange(*changes.effectKoProtectionUntilNextTurnPlayerIds);
  if (changes.temporaryCostReductions) copy.temporaryCostReductions = takenStateChange(*changes.temporaryCostReductions);
  if (changes.eventBaseCostsActivatedThisTurn) copy.eventBaseCostsActivatedThisTurn = takenStateChange(*changes.eventBaseCostsActivatedThisTurn);
  if (changes.extraTurnPlayerIds) copy.extraTurnPlayerIds = takenStateChange(*changes.extraTurnPlayerIds);
  if (changes.trainingOpeningHandEditedPlayerIds) copy.trainingOpeningHandEditedPlayerIds = takenStateChange(*changes.trainingOpeningHandEditedPlayerIds);
  if (changes.eventLog) copy.eventLog = takenStateChange(*changes.eventLog);
  if (changes.gameLog) copy.gameLog = takenStateChange(*changes.gameLog);
  if (changes.seedState) copy.seedState = takenStateChange(*changes.seedState);
  if (changes.combat) copy.combat = takenStateChange(*changes.combat);
  if (changes.winnerPlayerId) copy.winnerPlayerId = takenStateChange(*changes.winnerPlayerId);
  if (changes.clearCombat) copy.combat = std::nullopt;
}

}  // namespace

std::int64_t pendingIdNumber(std::string_view id) {
  constexpr std::string_view prefix = "pending-";
  if (!id.starts_with(prefix)) return 0;
  std::int64_t number = 0;
  for (std::size_t i = prefix.size(); i < id.size() && id[i] >= '0' && id[i] <= '9'; ++i) {
    if (number > 100000000000LL) return 0;
    number = number * 10 + (id[i] - '0');
  }
  return number;
}

GameState GameState::copyWith(const GameStateChanges& changes) const& {
  GameState copy = *this;
  gameStateApplyChanges(copy, changes);
  return copy;
}

GameState GameState::copyWith(const GameStateChanges& changes) && {
  GameState copy = std::move(*this);
  gameStateApplyChanges(copy, changes);
  return copy;
}

GameState GameState::copyWith(GameStateChanges&& changes) const& {
  GameState copy = *this;
  gameStateApplyChanges(copy, changes);
  return copy;
}

GameState GameState::copyWith(GameStateChanges&& changes) && {
  GameState copy = std::move(*this);
  gameStateApplyChanges(copy, changes);
  return copy;
}

const GamePlayer& GameState::playerById(const std::string& playerId) const& {
  for (const auto& player : players) {
    if (player.playerId == playerId) return player;
  }
  throw StateError("No player \"" + playerId + "\" in match \"" + matchId + "\".");
}

std::string GameState::otherPlayerId(const std::string& playerId) const {
  for (const auto& player : players) {
    if (player.playerId != playerId) return player.playerId;
  }
  if (players.empty()) throw StateError("Match \"" + matchId + "\" has no players.");
  return players.front().playerId;
}

GamePlayer GameState::playerById(const std::string& playerId) const&& {
  return static_cast<const GameState&>(*this).playerById(playerId);
}

CardDefinition GameState::definitionFor(const std::string& publicId, const DefinitionLookupContext& context) const {
  if (publicId == unknownCardId) return CardDefinition::unknown();
  if (const CardDefinition* definition = cardDefinitions.find(publicId)) return *definition;
  throw MissingCardDefinitionException(publicId, context.zone, context.ownerPlayerId, context.actionType);
}

}  // namespace zelk::engine
