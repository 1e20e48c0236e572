#include "models/game_state.h"

#include <algorithm>
#include <utility>

#include "engine_errors.h"
#include "models/missing_card_definition_exception.h"

namespace zelk::engine {
namespace {

void gameStateApplyChanges(GameState& copy, const GameStateChanges& changes) {
  if (changes.status) copy.status = *changes.status;
  if (changes.setupStep) copy.setupStep = *changes.setupStep;
  if (changes.phase) copy.phase = *changes.phase;
  if (changes.turnNumber) copy.turnNumber = *changes.turnNumber;
  if (changes.activePlayerId) copy.activePlayerId = *changes.activePlayerId;
  if (changes.players) copy.players = *changes.players;
  if (changes.cardDefinitions) copy.cardDefinitions = *changes.cardDefinitions;
  if (changes.pendingEffects) {
    copy.pendingEffects = *changes.pendingEffects;
    for (const auto& pending : copy.pendingEffects) {
      copy.lastPendingIdNumber = std::max(copy.lastPendingIdNumber, pendingIdNumber(pending.id));
    }
  }
  if (changes.usedOncePerTurnKeys) copy.usedOncePerTurnKeys = *changes.usedOncePerTurnKeys;
  if (changes.deferredAutoEvents) copy.deferredAutoEvents = *changes.deferredAutoEvents;
  if (changes.pendingResolutionDepth) copy.pendingResolutionDepth = *changes.pendingResolutionDepth;
  if (changes.cardsDrawnThisActionByPlayer) copy.cardsDrawnThisActionByPlayer = *changes.cardsDrawnThisActionByPlayer;
  if (changes.deferredLifeAddedToHandPlayerIds) copy.deferredLifeAddedToHandPlayerIds = *changes.deferredLifeAddedToHandPlayerIds;
  if (changes.lifeLookReturnMotionHints) copy.lifeLookReturnMotionHints = *changes.lifeLookReturnMotionHints;
  if (changes.cardMoveMotionHints) copy.cardMoveMotionHints = *changes.cardMoveMotionHints;
  if (changes.pieceMotionIntents) copy.pieceMotionIntents = *changes.pieceMotionIntents;
  if (changes.lifeToHandEffectLockedPlayerIds) copy.lifeToHandEffectLockedPlayerIds = *changes.lifeToHandEffectLockedPlayerIds;
  if (changes.donActiveByCharacterEffectLockedPlayerIds) copy.donActiveByCharacterEffectLockedPlayerIds = *changes.donActiveByCharacterEffectLockedPlayerIds;
  if (changes.ownEffectDrawLockedPlayerIds) copy.ownEffectDrawLockedPlayerIds = *changes.ownEffectDrawLockedPlayerIds;
  if (changes.bottomDeckAtEndOfBattleInstanceIds) copy.bottomDeckAtEndOfBattleInstanceIds = *changes.bottomDeckAtEndOfBattleInstanceIds;
  if (changes.bottomDeckAtEndOfTurnInstanceIds) copy.bottomDeckAtEndOfTurnInstanceIds = *changes.bottomDeckAtEndOfTurnInstanceIds;
  if (changes.trashAtEndOfTurnInstanceIds) copy.trashAtEndOfTurnInstanceIds = *changes.trashAtEndOfTurnInstanceIds;
  if (changes.deckBecameEmptyThisTurnPlayerIds) copy.deckBecameEmptyThisTurnPlayerIds = *changes.deckBecameEmptyThisTurnPlayerIds;
  if (changes.characterKoThisTurnOwnerPlayerIds) copy.characterKoThisTurnOwnerPlayerIds = *changes.characterKoThisTurnOwnerPlayerIds;
  if (changes.handTrashedByEffectThisTurnPlayerIds) copy.handTrashedByEffectThisTurnPlayerIds = *changes.handTrashedByEffectThisTurnPlayerIds;
  if (changes.lifeRemovedThisTurnPlayerIds) copy.lifeRemovedThisTurnPlayerIds = *changes.lifeRemovedThisTurnPlayerIds;
  if (changes.delayedEffects) copy.delayedEffects = *changes.delayedEffects;
  if (changes.leaderBattledCharacterThisTurnInstanceIds) copy.leaderBattledCharacterThisTurnInstanceIds = *changes.leaderBattledCharacterThisTurnInstanceIds;
  if (changes.attackRestrictions) copy.attackRestrictions = *changes.attackRestrictions;
  if (changes.leaderAttackRestrictions) copy.leaderAttackRestrictions = *changes.leaderAttackRestrictions;
  if (changes.playerLeaderAttackRestrictions) copy.playerLeaderAttackRestrictions = *changes.playerLeaderAttackRestrictions;
  if (changes.leaderCharacterAttackRestrictions) copy.leaderCharacterAttackRestrictions = *changes.leaderCharacterAttackRestrictions;
  if (changes.blockerActivationRestrictions) copy.blockerActivationRestrictions = *changes.blockerActivationRestrictions;
  if (changes.attackerBlockerRestrictions) copy.attackerBlockerRestrictions = *changes.attackerBlockerRestrictions;
  if (changes.characterPlayRestrictions) copy.characterPlayRestrictions = *changes.characterPlayRestrictions;
  if (changes.restRestrictions) copy.restRestrictions = *changes.restRestrictions;
  if (changes.onPlayEffectNegations) copy.onPlayEffectNegations = *changes.onPlayEffectNegations;
  if (changes.cardEffectNegations) copy.cardEffectNegations = *changes.cardEffectNegations;
  if (changes.negatedEffectThisTurnInstanceIds) copy.negatedEffectThisTurnInstanceIds = *changes.negatedEffectThisTurnInstanceIds;
  if (changes.battleKoProtectionUntilNextTurnInstanceIds) copy.battleKoProtectionUntilNextTurnInstanceIds = *changes.battleKoProtectionUntilNextTurnInstanceIds;
  if (changes.trashHandBattleKoProtectionThisTurnInstanceIds) copy.trashHandBattleKoProtectionThisTurnInstanceIds = *changes.trashHandBattleKoProtectionThisTurnInstanceIds;
  if (changes.effectKoProtectionUntilNextTurnPlayerIds) copy.effectKoProtectionUntilNextTurnPlayerIds = *changes.effectKoProtectionUntilNextTurnPlayerIds;
  if (changes.temporaryCostReductions) copy.temporaryCostReductions = *changes.temporaryCostReductions;
  if (changes.eventBaseCostsActivatedThisTurn) copy.eventBaseCostsActivatedThisTurn = *changes.eventBaseCostsActivatedThisTurn;
  if (changes.extraTurnPlayerIds) copy.extraTurnPlayerIds = *changes.extraTurnPlayerIds;
  if (changes.trainingOpeningHandEditedPlayerIds) copy.trainingOpeningHandEditedPlayerIds = *changes.trainingOpeningHandEditedPlayerIds;
  if (changes.eventLog) copy.eventLog = *changes.eventLog;
  if (changes.gameLog) copy.gameLog = *changes.gameLog;
  if (changes.seedState) copy.seedState = *changes.seedState;
  if (changes.combat) copy.combat = *changes.combat;
  if (changes.winnerPlayerId) copy.winnerPlayerId = *changes.winnerPlayerId;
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
