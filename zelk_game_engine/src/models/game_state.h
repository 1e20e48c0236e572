#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cards/card_definition.h"
#include "chunked_list.h"
#include "immutable_list.h"
#include "models/combat_state.h"
#include "models/deferred_events.h"
#include "models/game_action.h"
#include "models/game_log.h"
#include "models/game_player.h"
#include "models/game_status.h"
#include "models/motion_records.h"
#include "models/pending_effect.h"
#include "models/rule_records.h"
#include "ordered_map.h"
#include "recent_list.h"

namespace zelk::engine {

// The plain rule log: its newest 64 lines.
using RuleLogLines = RecentList<std::string, 64>;

// What a failed definition lookup reports besides the card id.
struct DefinitionLookupContext {
  std::optional<std::string> zone{};
  std::optional<std::string> ownerPlayerId{};
  std::optional<GameActionType> actionType{};
};

// The fields a copy of GameState may replace; a clear flag wins over a value.
struct GameStateChanges {
  std::optional<GameStatus> status{};
  std::optional<SetupStep> setupStep{};
  std::optional<GamePhase> phase{};
  std::optional<std::int64_t> turnNumber{};
  std::optional<std::string> activePlayerId{};
  std::optional<ImmutableList<GamePlayer>> players{};
  std::optional<OrderedMap<std::string, CardDefinition>> cardDefinitions{};
  std::optional<ImmutableList<PendingEffect>> pendingEffects{};
  std::optional<ImmutableList<std::string>> usedOncePerTurnKeys{};
  std::optional<ImmutableList<DeferredAutoEvent>> deferredAutoEvents{};
  std::optional<std::int64_t> pendingResolutionDepth{};
  std::optional<OrderedMap<std::string, std::int64_t>> cardsDrawnThisActionByPlayer{};
  std::optional<ImmutableList<std::string>> deferredLifeAddedToHandPlayerIds{};
  std::optional<ImmutableList<LifeLookReturnMotionHint>> lifeLookReturnMotionHints{};
  std::optional<ImmutableList<CardMoveMotionHint>> cardMoveMotionHints{};
  std::optional<ImmutableList<PieceMotionIntent>> pieceMotionIntents{};
  std::optional<ImmutableList<std::string>> lifeToHandEffectLockedPlayerIds{};
  std::optional<ImmutableList<std::string>> donActiveByCharacterEffectLockedPlayerIds{};
  std::optional<ImmutableList<std::string>> ownEffectDrawLockedPlayerIds{};
  std::optional<ImmutableList<std::string>> bottomDeckAtEndOfBattleInstanceIds{};
  std::optional<ImmutableList<std::string>> bottomDeckAtEndOfTurnInstanceIds{};
  std::optional<ImmutableList<std::string>> trashAtEndOfTurnInstanceIds{};
  std::optional<ImmutableList<std::string>> deckBecameEmptyThisTurnPlayerIds{};
  std::optional<ImmutableList<std::string>> characterKoThisTurnOwnerPlayerIds{};
  std::optional<ImmutableList<std::string>> handTrashedByEffectThisTurnPlayerIds{};
  std::optional<ImmutableList<std::string>> lifeRemovedThisTurnPlayerIds{};
  std::optional<ImmutableList<DelayedEffect>> delayedEffects{};
  std::optional<ImmutableList<std::string>> leaderBattledCharacterThisTurnInstanceIds{};
  std::optional<ImmutableList<AttackRestriction>> attackRestrictions{};
  std::optional<ImmutableList<AttackRestriction>> leaderAttackRestrictions{};
  std::optional<ImmutableList<PlayerLeaderAttackRestriction>> playerLeaderAttackRestrictions{};
  std::optional<ImmutableList<LeaderCharacterAttackRestriction>> leaderCharacterAttackRestrictions{};
  std::optional<ImmutableList<BlockerActivationRestriction>> blockerActivationRestrictions{};
  std::optional<ImmutableList<AttackerBlockerRestriction>> attackerBlockerRestrictions{};
  std::optional<ImmutableList<CharacterPlayRestriction>> characterPlayRestrictions{};
  std::optional<ImmutableList<RestRestriction>> restRestrictions{};
  std::optional<ImmutableList<OnPlayEffectNegation>> onPlayEffectNegations{};
  std::optional<ImmutableList<CardEffectNegation>> cardEffectNegations{};
  std::optional<ImmutableList<std::string>> negatedEffectThisTurnInstanceIds{};
  std::optional<ImmutableList<std::string>> battleKoProtectionUntilNextTurnInstanceIds{};
  std::optional<ImmutableList<std::string>> trashHandBattleKoProtectionThisTurnInstanceIds{};
  std::optional<ImmutableList<std::string>> effectKoProtectionUntilNextTurnPlayerIds{};
  std::optional<ImmutableList<TemporaryCostReduction>> temporaryCostReductions{};
  std::optional<ImmutableList<PlayerEventBaseCostRecord>> eventBaseCostsActivatedThisTurn{};
  std::optional<ImmutableList<std::string>> extraTurnPlayerIds{};
  std::optional<ImmutableList<std::string>> trainingOpeningHandEditedPlayerIds{};
  std::optional<RuleLogLines> eventLog{};
  std::optional<ChunkedList<GameLogEntry>> gameLog{};
  std::optional<std::int64_t> seedState{};
  std::optional<CombatState> combat{};
  std::optional<std::string> winnerPlayerId{};
  bool clearCombat = false;
};

// The complete state of one match. Every engine step returns a new one; a copy shares
// every list and map it does not replace. `matchId`, `firstPlayerId` and `trainingMode`
// never change, and `activePlayerId` and `winnerPlayerId` cannot be cleared.
struct GameState {
  // Never changes.
  std::string matchId;
  GameStatus status = GameStatus::setup;
  SetupStep setupStep = SetupStep::waitingForFirstPlayerMulligan;
  GamePhase phase = GamePhase::setup;
  // 0 during setup; the first turn is 1.
  std::int64_t turnNumber = 0;
  // Absent until setup completes.
  std::optional<std::string> activePlayerId{};
  // Never changes.
  std::string firstPlayerId;
  // Exactly two, in seat order.
  ImmutableList<GamePlayer> players{};
  // Keyed by card id.
  OrderedMap<std::string, CardDefinition> cardDefinitions{};
  // The queue; the head resolves first.
  ImmutableList<PendingEffect> pendingEffects{};
  // The highest n of a "pending-<n>-..." id this match has queued, kept up by every copy
  // that replaces the queue: a new pending effect is numbered above it, so no id is given
  // twice in a match. 0 in a state written before it was kept, where only the queued ids
  // are known.
  std::int64_t lastPendingIdNumber = 0;
  // Instance id, "::" and ability key.
  ImmutableList<std::string> usedOncePerTurnKeys{};
  ImmutableList<DeferredAutoEvent> deferredAutoEvents{};
  std::int64_t pendingResolutionDepth = 0;
  OrderedMap<std::string, std::int64_t> cardsDrawnThisActionByPlayer{};
  ImmutableList<std::string> deferredLifeAddedToHandPlayerIds{};
  // Motion records of the last applied action only.
  ImmutableList<LifeLookReturnMotionHint> lifeLookReturnMotionHints{};
  ImmutableList<CardMoveMotionHint> cardMoveMotionHints{};
  ImmutableList<PieceMotionIntent> pieceMotionIntents{};
  ImmutableList<std::string> lifeToHandEffectLockedPlayerIds{};
  ImmutableList<std::string> donActiveByCharacterEffectLockedPlayerIds{};
  ImmutableList<std::string> ownEffectDrawLockedPlayerIds{};
  ImmutableList<std::string> bottomDeckAtEndOfBattleInstanceIds{};
  ImmutableList<std::string> bottomDeckAtEndOfTurnInstanceIds{};
  ImmutableList<std::string> trashAtEndOfTurnInstanceIds{};
  ImmutableList<std::string> deckBecameEmptyThisTurnPlayerIds{};
  ImmutableList<std::string> characterKoThisTurnOwnerPlayerIds{};
  ImmutableList<std::string> handTrashedByEffectThisTurnPlayerIds{};
  ImmutableList<std::string> lifeRemovedThisTurnPlayerIds{};
  ImmutableList<DelayedEffect> delayedEffects{};
  ImmutableList<std::string> leaderBattledCharacterThisTurnInstanceIds{};
  ImmutableList<AttackRestriction> attackRestrictions{};
  ImmutableList<AttackRestriction> leaderAttackRestrictions{};
  ImmutableList<PlayerLeaderAttackRestriction> playerLeaderAttackRestrictions{};
  ImmutableList<LeaderCharacterAttackRestriction> leaderCharacterAttackRestrictions{};
  ImmutableList<BlockerActivationRestriction> blockerActivationRestrictions{};
  ImmutableList<AttackerBlockerRestriction> attackerBlockerRestrictions{};
  ImmutableList<CharacterPlayRestriction> characterPlayRestrictions{};
  ImmutableList<RestRestriction> restRestrictions{};
  ImmutableList<OnPlayEffectNegation> onPlayEffectNegations{};
  ImmutableList<CardEffectNegation> cardEffectNegations{};
  ImmutableList<std::string> negatedEffectThisTurnInstanceIds{};
  ImmutableList<std::string> battleKoProtectionUntilNextTurnInstanceIds{};
  ImmutableList<std::string> trashHandBattleKoProtectionThisTurnInstanceIds{};
  ImmutableList<std::string> effectKoProtectionUntilNextTurnPlayerIds{};
  ImmutableList<TemporaryCostReduction> temporaryCostReductions{};
  ImmutableList<PlayerEventBaseCostRecord> eventBaseCostsActivatedThisTurn{};
  // In order; the one list of player ids that may repeat an id.
  ImmutableList<std::string> extraTurnPlayerIds{};
  // Never changes.
  bool trainingMode = false;
  ImmutableList<std::string> trainingOpeningHandEditedPlayerIds{};
  // The plain rule log; keeps its newest 64 lines.
  RuleLogLines eventLog{};
  // Only grows; earlier entries are shared by every later state.
  ChunkedList<GameLogEntry> gameLog{};
  // The shuffle generator's state, between 1 and 2,147,483,647.
  std::int64_t seedState = 1;
  // Absent outside a battle.
  std::optional<CombatState> combat{};
  std::optional<std::string> winnerPlayerId{};

  // A new GameState sharing every list and map it does not replace. On a temporary the
  // lists are moved over instead of shared, which spares their reference counts.
  [[nodiscard]] GameState copyWith(const GameStateChanges& changes = {}) const&;
  [[nodiscard]] GameState copyWith(const GameStateChanges& changes = {}) &&;
  // The same with changes made for this copy alone: their lists are moved in, not shared.
  [[nodiscard]] GameState copyWith(GameStateChanges&& changes) const&;
  [[nodiscard]] GameState copyWith(GameStateChanges&& changes) &&;

  // The first player with that id; a foreign id is a programming error (StateError).
  [[nodiscard]] const GamePlayer& playerById(const std::string& playerId) const&;
  // On a temporary state the player is returned by value, so it cannot dangle.
  [[nodiscard]] GamePlayer playerById(const std::string& playerId) const&&;
  // The first player whose id differs: the opponent of a player of the match, and the
  // first player for a foreign id.
  [[nodiscard]] std::string otherPlayerId(const std::string& playerId) const;
  // The definition of a card id: "__UNKNOWN__" is always the unknown placeholder; an id
  // without an entry raises MissingCardDefinitionException with the given context.
  [[nodiscard]] CardDefinition definitionFor(const std::string& publicId,
                                             const DefinitionLookupContext& context = {}) const;

  friend bool operator==(const GameState&, const GameState&) = default;
};

// The n of a "pending-<n>-..." id; 0 for any other id.
[[nodiscard]] std::int64_t pendingIdNumber(std::string_view id);

}  // namespace zelk::engine
