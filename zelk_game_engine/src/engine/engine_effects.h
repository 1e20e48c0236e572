/*
 * Declares the read-only queries that tell how a pending effect stands: its effects and their
 * conditions, the choices it offers and the board targets it can reach. Every function takes its
 * inputs by const reference or by value and returns a fresh result, so none of them hands back a
 * changed game state. Those that take a GameState can weigh the board; those without one answer
 * from the pending effect, the effect definition or a key alone. An answer holds for the state
 * that was passed in, so ask again once that state has been replaced.
 */
#pragma once

// The questions the pending-effect machinery keeps asking about the step an effect is
// on: which effects belong to it and are active, whether it still needs a decision,
// which modes a choose-one effect offers, and whether a board target can be affected.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cards/card_type.h"
#include "cards/effect_definition.h"
#include "engine/card_lookup.h"
#include "engine/engine_effect_models.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

// The effects of the current step.
[[nodiscard]] std::vector<EffectDefinition> effectsForPendingStep(const PendingEffect& pending);
// Takes the state as well, so one pending effect can give different lists before and after a
// change of state; don't keep the result across steps.
[[nodiscard]] std::vector<EffectDefinition> activeEffectsForPendingStep(const GameState& state,
                                                                        const PendingEffect& pending);
[[nodiscard]] bool effectSuppressedByGameState(const GameState& state, const PendingEffect& pending,
                                               const EffectDefinition& effect);
[[nodiscard]] bool effectConditionsMet(const GameState& state, const PendingEffect& pending,
                                       const EffectDefinition& effect);
[[nodiscard]] bool effectConditionsMetOrProgressing(const GameState& state, const PendingEffect& pending,
                                                    const EffectDefinition& effect);
// Both trailing flags are plain bools, so swapping them still compiles. checkAbility has to be
// chosen at each call, while ignoreMissingRequiredSelectionKeys stays off unless it is asked for.
[[nodiscard]] bool effectConditionsMetWithPendingAbilityCheck(const GameState& state, const PendingEffect& pending,
                                                              const EffectDefinition& effect, bool checkAbility,
                                                              bool ignoreMissingRequiredSelectionKeys = false);
// Receives no effect definition, so the verdict is about the pending entry as a whole and can't
// stand in for the per-effect tests above.
[[nodiscard]] bool pendingAbilityResolutionConditionsMet(const GameState& state, const PendingEffect& pending);

// Decisions.
[[nodiscard]] bool effectNeedsNewPlayerChoice(const GameState& state, const PendingEffect& pending,
                                              const EffectDefinition& effect);
// Sees the definition alone, so neither the board nor answers already given can enter into the
// result; effectNeedsNewPlayerChoice is the query that receives those.
[[nodiscard]] bool requiresNonSimpleChoice(const EffectDefinition& effect);

// Modes.
[[nodiscard]] ImmutableList<EffectChoiceOption> effectModeOptionsForEffect(const GameState& state,
                                                                           const PendingEffect& pending,
                                                                           const EffectDefinition& effect);
[[nodiscard]] ImmutableList<EffectChoiceOption> chooseOneOptionsForEffect(const GameState& state,
                                                                          const PendingEffect& pending,
                                                                          const EffectDefinition& effect);
// No state is passed, so the branch is picked by key and option id only. Whether a branch can
// resolve on the current board is a separate question for chooseOneBranchEffectCanResolve. Both
// ids are strings, so mind their order.
[[nodiscard]] std::vector<EffectDefinition> chooseOneConditionalBranchEffects(const PendingEffect& pending,
                                                                              const std::string& selectionKey,
                                                                              const std::string& optionId);
[[nodiscard]] bool chooseOneBranchEffectCanResolve(const GameState& state, const PendingEffect& pending,
                                                   const EffectDefinition& branch);
[[nodiscard]] bool chooseOneBranchFalseConditionsMayNoOp(const EffectDefinition& effect);
[[nodiscard]] ImmutableList<EffectChoiceOption> opponentMayTrashTopLifeOrPowerOptions(const GameState& state,
                                                                                      const PendingEffect& pending);

// Whether a board target can be affected.
[[nodiscard]] bool effectBoardTargetIsActionable(const GameState& state, const BoardCard& card,
                                                 const EffectDefinition& effect, const std::string& actingPlayerId,
                                                 std::optional<CardType> sourceCardType,
                                                 const std::string& sourceInstanceId, const BoardLocation& located);
// Asks about a bare action instead of a whole effect definition. card and located are separate
// arguments that nothing ties together, so the caller must pass the location of that very card.
[[nodiscard]] bool boardActionTargetIsActionable(const GameState& state, BoardEffectAction action,
                                                 const BoardCard& card, const std::string& actingPlayerId,
                                                 std::optional<CardType> sourceCardType,
                                                 const std::string& sourceInstanceId, const BoardLocation& located);
[[nodiscard]] bool boardMoveTargetIsActionable(const GameState& state, const BoardCard& card,
                                               const EffectDefinition& effect, const std::string& actingPlayerId,
                                               std::optional<CardType> sourceCardType,
                                               const std::string& sourceInstanceId, const BoardLocation& located);
// Knows the acting player but not the source card, so it can't tell sources apart by type. The
// caller has to work out isCharacter beforehand.
[[nodiscard]] bool effectRemovalTargetIsActionable(const GameState& state, const BoardCard& card, bool isCharacter,
                                                   const std::string& actingPlayerId);
[[nodiscard]] bool removalTargetIsActionable(const GameState& state, const BoardCard& card,
                                             const std::string& actingPlayerId);
[[nodiscard]] bool simpleBoardEffectMayTargetLeader(const EffectDefinition& effect, bool isLeader);
[[nodiscard]] bool cardStateMayTargetLeader(const EffectDefinition& effect);
// An empty result means no type could be given. It has the same type as the sourceCardType
// parameter of the target tests, so it can be handed on as it is, empty or not.
[[nodiscard]] std::optional<CardType> pendingSourceCardType(const GameState& state, const PendingEffect& pending);
[[nodiscard]] bool canSelectOptionalFixedLeaderTarget(const EffectDefinition& effect);
// Needs the state because it asks about an actual target, whereas
// canSelectOptionalFixedLeaderTarget judges only the definition.
[[nodiscard]] bool optionalFixedLeaderChoiceHasTarget(const GameState& state, const PendingEffect& pending,
                                                      const EffectDefinition& effect);

// Later steps that reuse an answer.
[[nodiscard]] std::vector<EffectDefinition> futureBoardEffectsReusingSelection(const PendingEffect& pending,
                                                                               const std::string& selectionKey);
[[nodiscard]] bool sharedFutureBoardEffectKeepsTargetRelevant(const GameState& state, const PendingEffect& pending,
                                                              const GameAction& action, const BoardLocation& located,
                                                              const std::string& selectionKey);
// Judges one given effect, where sharedFutureBoardEffectKeepsTargetRelevant takes no effect and
// starts from the pending entry and the selection key.
[[nodiscard]] bool futureBoardEffectCanUseSharedTarget(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& effect, const GameAction& action,
                                                       const BoardLocation& located, const std::string& selectionKey);

// Per-trash-count board effects.
[[nodiscard]] bool trashCountDependentBoardEffectHasNoRemainingCount(const PendingEffect& pending,
                                                                     const EffectDefinition& effect);
// The result is optional, so a caller must handle a selection key that yields no source key before
// it builds a count key with trashAppliedCountKey.
[[nodiscard]] std::optional<std::string> trashCountSourceSelectionKey(const std::string& selectionKey);
[[nodiscard]] std::string trashAppliedCountKey(const std::string& sourceKey);

// Returns a plain string rather than an optional, so there is no separate signal for an effect
// without a target owner.
[[nodiscard]] std::string targetOwnerPlayerIdForEffect(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& effect);
[[nodiscard]] bool effectCanSafelyAutoResolveWithoutChoice(const EffectDefinition& effect);
// Decided from the definition alone; the contents of the deck are not visible to it.
[[nodiscard]] bool effectCanUseOwnDeckDuringPending(const EffectDefinition& effect);

// The probe action that tests one selection: a resolve action of the player, with only
// that selection.
[[nodiscard]] GameAction probeAction(const std::string& playerId, OrderedMap<std::string, std::string> selectedTargets);

}  // namespace zelk::engine::detail
