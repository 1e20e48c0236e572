/*
 * Declares the steps that lead from an EffectDefinition to a list of cards a player can pick. The
 * candidate functions check only side, kind and rested state; whether a board card suits the
 * filter and the effect is left to simpleBoardTargetMatches, which the target lists below apply
 * for their callers. Results are returned by value and describe the state at the time of the call,
 * so a list has to be built again after the state changes.
 */
#pragma once

// What an effect may pick on the board and in the cost areas, in which order the
// candidates come, under which keys the answer arrives, and whether one candidate can
// be picked; when several effects of a step share one choice.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cards/effect_definition.h"
#include "engine/card_lookup.h"
#include "engine/engine_effect_models.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_choice_views.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

// A board card with where it was found.
struct BoardOperationTarget {
  // Held by value, so later changes to the game state do not show up in it; use located to find
  // the card again.
  BoardCard card;
  // Its instanceId is what simpleBoardChoiceCandidates compares to keep a card from being listed
  // twice.
  BoardLocation located;
};

// The selection spec.
[[nodiscard]] EffectSelectionSpec effectSelectionSpecForEffect(const EffectDefinition& effect,
                                                               const std::set<EffectSelectionZone>& zones);
// Limited to the board zone, which also means that its state is any.
[[nodiscard]] EffectSelectionSpec boardSelectionSpecForEffect(const EffectDefinition& effect);
[[nodiscard]] std::set<EffectSelectionKind> effectSelectionKindsForEffect(const EffectDefinition& effect,
                                                                         const std::set<EffectSelectionZone>& zones);
[[nodiscard]] std::set<EffectSelectionKind> boardSelectionKindsForEffect(const EffectDefinition& effect);
[[nodiscard]] std::set<EffectSelectionKind> boardSelectionKindsForTarget(EffectTarget target);
[[nodiscard]] EffectSelectionState effectSelectionStateForEffect(const EffectDefinition& effect,
                                                                 const std::set<EffectSelectionZone>& zones);

// Candidates, in order.
[[nodiscard]] std::vector<EffectSelectionCandidate> effectSelectionCandidates(const GameState& state,
                                                                              const std::string& referencePlayerId,
                                                                              const EffectSelectionSpec& spec);
// The words own and opponent in the target are read from referencePlayerId. The lists in this
// module pass the owner of the pending effect here, who need not be the player that answers.
[[nodiscard]] std::vector<EffectSelectionCandidate> effectSelectionBoardCandidates(
    const GameState& state, const std::string& referencePlayerId, const EffectSelectionSpec& spec);
// Decides by spec.kinds and does not read spec.zones, and the same holds for the board variant.
// Only effectSelectionCandidates looks at the zones, so a spec built by hand must keep both fields
// in step.
[[nodiscard]] std::vector<EffectSelectionCandidate> effectSelectionCostAreaDonCandidates(
    const GameState& state, const std::string& referencePlayerId, const EffectSelectionSpec& spec);
[[nodiscard]] std::vector<std::string> effectSelectionDonTargetPlayerIds(const GameState& state,
                                                                         const std::string& referencePlayerId,
                                                                         EffectTarget target);

// The simple board choice and its keys.
[[nodiscard]] std::optional<std::string> simpleBoardChoiceSelectionKey(const EffectDefinition& effect);
// Can be zero or negative when effect.amount is; simpleBoardChoiceSelectionKeys then still gives
// one key.
[[nodiscard]] std::int64_t simpleBoardChoiceTargetCount(const EffectDefinition& effect);
[[nodiscard]] bool simpleBoardChoiceAmountCountsTargets(const EffectDefinition& effect);
// An empty optional means that the effect has no simple board choice. When there is a value, it
// holds at least one key.
[[nodiscard]] std::optional<std::vector<std::string>> simpleBoardChoiceSelectionKeys(const EffectDefinition& effect);
[[nodiscard]] bool needsSelectedBoardTarget(EffectTarget target);
[[nodiscard]] bool boardMoveNeedsSimpleBoardChoice(const EffectDefinition& effect);
// Not the opposite of boardMoveNeedsSimpleBoardChoice: a board move whose target is source,
// outside mode all, gets false from both.
[[nodiscard]] bool boardMoveTargetsAll(const EffectDefinition& effect);
[[nodiscard]] bool cardStateNeedsSimpleBoardChoice(const EffectDefinition& effect);
[[nodiscard]] bool cardStateEffectUsesBoardOrDonChoice(const EffectDefinition& effect);
[[nodiscard]] bool cardStateEffectUsesCharacterOrDonChoice(const EffectDefinition& effect);

// One target, and the candidate lists.
[[nodiscard]] bool simpleBoardTargetMatches(const GameState& state, const PendingEffect& pending,
                                            const EffectDefinition& effect, const BoardLocation& located,
                                            const GameAction& action);
// Tells whether offering the choice makes sense at all, not whether there are enough cards for the
// full count.
[[nodiscard]] bool simpleBoardChoiceHasAnyTarget(const GameState& state, const PendingEffect& pending,
                                                 const EffectDefinition& effect);
// Replaces the action's entry under effect.selectionKey while testing, so a pick already stored
// there does not narrow the list.
[[nodiscard]] std::vector<BoardOperationTarget> effectSelectionBoardOperationTargets(const GameState& state,
                                                                                     const PendingEffect& pending,
                                                                                     const EffectDefinition& effect,
                                                                                     const GameAction& action);
[[nodiscard]] std::vector<BoardOperationTarget> simpleBoardChoiceCandidates(
    const GameState& state, const PendingEffect& pending, const std::vector<EffectDefinition>& effects);
[[nodiscard]] std::vector<PendingEffectTargetView> cardOrDonStateBoardTargets(const GameState& state,
                                                                              const PendingEffect& pending,
                                                                              const EffectDefinition& effect);
// Unlike the board half, this list is not tested with simpleBoardTargetMatches: side, rested state
// and the refresh mark decide, and effect.filter is not applied to DON cards.
[[nodiscard]] std::vector<PendingEffectTargetView> cardOrDonStateDonTargets(const GameState& state,
                                                                            const PendingEffect& pending,
                                                                            const EffectDefinition& effect);

// Several effects answered by one choice.
[[nodiscard]] bool simpleBoardChoiceEffectsMatch(const std::vector<EffectDefinition>& effects, bool compareFilters);
[[nodiscard]] bool simpleBoardChoiceEffectsCanSharePending(const std::vector<EffectDefinition>& effects);
// The stricter of the two tests, for callers that need one filter to hold for the whole group.
[[nodiscard]] bool simpleBoardChoiceEffectsAreCompatible(const std::vector<EffectDefinition>& effects);

}  // namespace zelk::engine::detail
