/*
 * Each step is a free function that reads the GameState it is given and hands back a new state or
 * a GameResult, so a dropped return value means a lost step, which is why the declarations are
 * marked nodiscard. Steps driven by a player's GameAction return GameResult, which can also carry
 * a rejection. Internal steps return a plain GameState that the caller passes on to the next one.
 * The small queries return a bool or a count and take everything they need as arguments.
 */
#pragma once

// Match creation, the opening (start-of-game effects, opening hands, mulligans, Life)
// and the rhythm of a turn.

#include <cstdint>
#include <optional>
#include <string>

#include "cards/ability_condition.h"
#include "cards/card_definition.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_player.h"
#include "models/game_result.h"
#include "models/game_state.h"
#include "models/match_setup.h"
#include "ordered_map.h"

namespace zelk::engine::detail {

// Being inline constexpr, both sizes can be included in many source files and still name one
// constant each.
inline constexpr std::int64_t openingHandSize = 5;
inline constexpr std::int64_t defaultDonDeckSize = 10;

// Setup.
// The registry with the definitions laid over it; a later definition of an id wins.
[[nodiscard]] OrderedMap<std::string, CardDefinition> withDefinitions(
    const OrderedMap<std::string, CardDefinition>& registry, const ImmutableList<CardDefinition>& definitions);
// The result is optional, so test it before reading the card out of it. The definitions parameter
// has the same type that withDefinitions returns, so the merged map can be passed straight in.
[[nodiscard]] std::optional<UnplayableDeckCard> findUnplayableDeckCard(
    const PlayerLoadout& loadout, const OrderedMap<std::string, CardDefinition>& definitions);
[[nodiscard]] GameState createMatchState(const MatchSetup& setup,
                                         const OrderedMap<std::string, CardDefinition>& registry);
[[nodiscard]] GamePlayer buildPlayer(const PlayerLoadout& loadout,
                                     const OrderedMap<std::string, CardDefinition>& definitions);
// Takes a single card definition and no state, so the size cannot depend on how the match is
// going.
[[nodiscard]] std::int64_t leaderDonDeckSize(const CardDefinition& definition);
[[nodiscard]] GameState prepareInitialSetupState(const GameState& state);
[[nodiscard]] GameState applyStartOfGameSetupEffects(const GameState& state);
[[nodiscard]] GameState applyStartOfGameStageSetup(const GameState& state, const std::string& playerId);
[[nodiscard]] GameState processSetupState(const GameState& state);
[[nodiscard]] bool openingHandsNeedDraw(const GameState& state);
[[nodiscard]] GameState drawOpeningHands(const GameState& state);
// Optional result: a caller has to check whether it holds a GameResult before going on with the
// setup action.
[[nodiscard]] std::optional<GameResult> validateSetupActor(const GameState& state, const std::string& playerId);
[[nodiscard]] GameState advanceSetup(const GameState& state);
[[nodiscard]] GameResult keepOpeningHand(const GameState& state, const GameAction& action);
[[nodiscard]] GameResult takeMulligan(const GameState& state, const GameAction& action);

// Turns.
[[nodiscard]] std::int64_t drawAmount(const GameState& state, const std::string& playerId);
[[nodiscard]] std::int64_t donAmount(const GameState& state, const std::string& playerId);
[[nodiscard]] bool endTurnConditionCanChangeDuringSimultaneousResolution(const AbilityCondition& condition);
[[nodiscard]] GameResult advancePhase(const GameState& state, const GameAction& action);
[[nodiscard]] GameResult endTurn(const GameState& state, const GameAction& action);
// Takes the state by value, so a caller that is finished with its copy can move it in.
[[nodiscard]] GameState startNextTurn(GameState state);
[[nodiscard]] GameState queueRefreshPhaseStart(GameState state, const std::string& playerId);
[[nodiscard]] GameState runRefresh(const GameState& state, const std::string& playerId);
[[nodiscard]] GameState runDraw(const GameState& state, const std::string& playerId);
[[nodiscard]] GameState runDon(const GameState& state, const std::string& playerId);
[[nodiscard]] bool staticPreventsRefreshActive(const GameState& state, const BoardCard& character);
[[nodiscard]] bool donPhaseGivesPlacedDonToLeader(const GameState& state, const std::string& playerId);
[[nodiscard]] GameState queueDelayedEndOfTurnEffects(const GameState& state, const std::string& endingPlayerId,
                                                     const OrderedMap<std::string, std::string>& groupIds);
// Works on one card without seeing the GameState, so the caller supplies the turn number and the
// ending player, and must store the returned copy back on the board.
[[nodiscard]] BoardCard clearTurnModifiers(const BoardCard& card, std::int64_t turnNumber,
                                           const std::string& endingPlayerId);
[[nodiscard]] GameState trashDelayedEndOfTurnCards(GameState state);
[[nodiscard]] GameState finishDelayedDeckEmptyLossAtEndOfTurn(const GameState& state);

}  // namespace zelk::engine::detail
