/*
 * Declares free functions that read the game state, the pending effect and the answering action
 * through const references and hand back a fresh value. Progress, counters and reveals therefore
 * last only if the caller keeps the returned PendingEffect or GameState, and [[nodiscard]] has the
 * compiler warn when a result is dropped.
 */
#pragma once

// A pending effect's working memory between the actions that answer it: the progress of
// the current step and the stored answers and counters of its resolution context.

#include <cstdint>
#include <optional>
#include <string>

#include "cards/effect_definition.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

// Takes the increment as an argument, in the type that resolutionProgressIncrement returns for the
// same state, pending effect and action.
[[nodiscard]] PendingEffect pendingWithResolutionProgress(const GameState& state, const PendingEffect& pending,
                                                          std::int64_t increment, const GameAction& action);
[[nodiscard]] std::int64_t resolutionProgressIncrement(const GameState& state, const PendingEffect& pending,
                                                       const GameAction& action);
// Works from the effect and the action alone, so neither the board nor stored progress can change
// the result.
[[nodiscard]] std::int64_t donEffectResolutionProgressIncrement(const EffectDefinition& effect,
                                                                const GameAction& action);

// Counters.
[[nodiscard]] std::string movedCardCountKey(const std::string& selectionKey);
// Like movedCardCountKey, starts from a selection key; storedCount is the reader that takes a key
// and gives the number back.
[[nodiscard]] std::string returnedDonCountKey(const std::string& selectionKey);
[[nodiscard]] PendingEffect pendingWithMovedCardCount(const PendingEffect& pending, const std::string& selectionKey,
                                                      std::int64_t count);
[[nodiscard]] PendingEffect pendingWithDralvoLeaderHandTrashDrawCount(const PendingEffect& pending, std::int64_t count);
// A stored decimal count; 0 when missing or not a number.
[[nodiscard]] std::int64_t storedCount(const PendingEffect& pending, const std::string& key);

[[nodiscard]] bool pendingHasProgressiveUpToZoneSelection(const PendingEffect& pending);

// Revealed Life cards.
[[nodiscard]] std::optional<std::string> revealedLifeOwnerForPendingStep(const GameState& state,
                                                                         const PendingEffect& pending,
                                                                         bool refreshPureLifeReorders);
// The refresh flag defaults to true here, while revealedLifeOwnerForPendingStep has no default and
// must be told.
[[nodiscard]] PendingEffect pendingWithFreshRevealedCardsForCurrentStep(const GameState& state,
                                                                        const PendingEffect& pending,
                                                                        bool refreshPureLifeReorders = true);
[[nodiscard]] PendingEffect pendingWithCurrentLifeOrderReveals(const GameState& state, const PendingEffect& pending);

// The effect stays visible in the queue while it resolves.
[[nodiscard]] GameState withPendingResolutionContext(const GameState& state, const PendingEffect& pending);
// Counterpart of withPendingResolutionContext. Both return a new state, so the state passed in
// still holds its queue as before.
[[nodiscard]] GameState withoutPendingResolutionContext(const GameState& state, const PendingEffect& pending);

// Returns the definition by value, which leaves the effect passed in unchanged.
[[nodiscard]] EffectDefinition effectWithResolutionStep(const EffectDefinition& effect, std::int64_t step);

// Optional activation of an ability without costs.
[[nodiscard]] bool actionActivatesOptionalNoCostPending(const GameAction& action);
// Needs the state and the pending effect too, whereas actionActivatesOptionalNoCostPending judges
// the action alone.
[[nodiscard]] bool actionSelectsOptionalNoCostLifeActivationChoice(const GameState& state,
                                                                   const PendingEffect& pending,
                                                                   const GameAction& action);
[[nodiscard]] PendingEffect pendingWithOptionalActivationChoice(const GameState& state, const PendingEffect& pending,
                                                                const GameAction& action);

// Pausing after the costs are paid.
[[nodiscard]] bool shouldPauseAfterPayingCostsForVisibleChoice(const GameState& state, const PendingEffect& pending,
                                                               const GameAction& action);
// Has no access to the game state, so it cannot tell whether the DON!! can still be paid.
[[nodiscard]] bool actionPaysDonCostForPending(const PendingEffect& pending, const GameAction& action);

}  // namespace zelk::engine::detail
