#pragma once

// How the game log names cards and targets, ability timings, selected targets and where
// a card went after leaving the board.

#include <optional>
#include <string>
#include <string_view>

#include "cards/ability_timing.h"
#include "engine/engine_game_log.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_state.h"

namespace zelk::engine::detail {

// A phrase of text only: no segments, no card ids.
[[nodiscard]] GameLogPhrase logTextPhrase(std::string text);
[[nodiscard]] GameLogPhrase logCardPhrase(const GameState& state, const GameCard& card);
// The card as the state shows it (a deck card and a face-down Life are not named), or
// none when no player holds it outside the DON!! areas.
[[nodiscard]] std::optional<GameLogPhrase> logTargetPhraseInState(const GameState& state, std::string_view instanceId);
// Looked up after the action, then before it, else "a card".
[[nodiscard]] GameLogPhrase logTargetPhrase(const GameState& before, const GameState& after,
                                            const std::optional<std::string>& instanceId);
[[nodiscard]] std::string logTargetLabel(const GameState& before, const GameState& after,
                                         const std::optional<std::string>& instanceId);
[[nodiscard]] ImmutableList<GameLogSegment> logPhraseSegments(const GameLogPhrase& phrase);
[[nodiscard]] std::string logAbilityTimingLabel(std::optional<AbilityWindow> window);
// "Target 1", "Target 2", ... for the action's non-empty selections. A card that went to
// a hand out of hidden zones during the action is told as "1 card", so that the other
// player does not learn what was taken.
// On the board, in a trash or face up in a Life area: where both players see the card.
[[nodiscard]] bool shownInLogState(const GameState& state, std::string_view instanceId);
[[nodiscard]] LogDetails selectedTargetsDetails(const GameState& before, const GameState& after,
                                                const GameAction& action);
[[nodiscard]] ImmutableList<GameLogSegment> resolveEffectBoardLeavePart(const GameState& before,
                                                                        const GameState& after,
                                                                        std::string_view instanceId,
                                                                        const GameLogPhrase& phrase);

[[nodiscard]] bool cardInstanceInHand(const GameState& state, std::string_view instanceId);
[[nodiscard]] bool cardInstanceInDeck(const GameState& state, std::string_view instanceId);
[[nodiscard]] bool cardInstanceInLife(const GameState& state, std::string_view instanceId);
[[nodiscard]] bool cardInstanceInTrash(const GameState& state, std::string_view instanceId);
[[nodiscard]] bool cardInstanceWasStage(const GameState& state, std::string_view instanceId);
// Leaders and Characters only, players in order, each Leader first.
[[nodiscard]] std::optional<BoardCard> boardCardInState(const GameState& state, std::string_view instanceId);

// Segments made of text pieces and phrases, in order.
[[nodiscard]] ImmutableList<GameLogSegment> logSegments(std::initializer_list<ImmutableList<GameLogSegment>> parts);
[[nodiscard]] ImmutableList<GameLogSegment> logText(std::string text);

}  // namespace zelk::engine::detail
