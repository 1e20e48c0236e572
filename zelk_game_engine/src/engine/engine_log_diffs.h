#pragma once

// The raw drafts of one accepted action: one per reportable event, and what visibly
// changed between the states before and after it (turn, phase, zone sizes, board cards,
// the end of the match). The diff drafts are never logged by themselves; the summaries
// and phase drafts build on them and match their texts literally.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_game_log.h"
#include "models/game_action.h"
#include "models/game_event.h"
#include "models/game_state.h"

namespace zelk::engine::detail {

// Player id to a positive count; a player without an entry counts 0.
using PlayerCounts = std::map<std::string, std::int64_t>;

[[nodiscard]] PlayerCounts drawAmountsByPlayerFromEvents(const ImmutableList<GameEvent>& events);
[[nodiscard]] GameLogDrafts eventGameLogDrafts(const GameState& before, const GameState& after,
                                               const ImmutableList<GameEvent>& events);
// Exactly `amount` public ids of the cards the player drew, or none.
[[nodiscard]] std::vector<std::string> drawnPublicIdsForLog(const GameState& before, const GameState& after,
                                                            const std::string& playerId, std::int64_t amount);
[[nodiscard]] GameLogDrafts stateDiffGameLogDrafts(const GameState& before, const GameState& after,
                                                   const GameAction& action, const PlayerCounts& drawAmounts);
[[nodiscard]] PlayerCounts attachedDonIncreasesByPlayer(const GameState& before, const GameState& after);
[[nodiscard]] GameLogDrafts playerZoneDiffDrafts(const GamePlayer& before, const GamePlayer& after,
                                                 std::int64_t drawn, std::int64_t attachedIncrease,
                                                 std::int64_t playedFromHand, std::int64_t restedForPlay);
[[nodiscard]] GameLogDrafts boardDiffDrafts(const GameState& before, const GameState& after,
                                            const GamePlayer& playerBefore, const GamePlayer& playerAfter,
                                            const std::optional<std::string>& giveDonTargetId,
                                            const std::optional<std::string>& playedCardId);
[[nodiscard]] std::vector<BoardCard> logBoardCards(const GamePlayer& player);
// "Player" for none, the display name, or the id itself for a foreign id.
[[nodiscard]] std::string logPlayerName(const GameState& state, const std::optional<std::string>& playerId);

}  // namespace zelk::engine::detail
