/*
 * Declares functions that read the game state through a const reference and return their outcome
 * by value. An executor's changes reach the game only through the returned EffectExecution, and
 * [[nodiscard]] makes the compiler warn when that result is dropped. Three of the predicates also
 * steer the selection code before any answer exists: they decide whether an effect gets a
 * selection key, whether a leader may be picked and whether marked DON cards are left out.
 * Executors that take a GameAction can read the picked ids from its selectedTargets.
 */
#pragma once

// Restriction effects: the effects that forbid or prevent something for a time write the
// restriction records and id lists that the static rules and the turn structure read.

#include <optional>
#include <string>
#include <vector>

#include "cards/effect_definition.h"
#include "engine/engine_effect_models.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

// Board actions and their descriptors.
[[nodiscard]] std::optional<BoardEffectAction> restrictionBoardAction(const EffectDefinition& effect);
// Returns a plain descriptor where restrictionBoardAction returns an optional, so a caller has no
// empty result to test for here.
[[nodiscard]] BoardEffectDescriptor restrictionBoardEffect(const EffectDefinition& effect);
[[nodiscard]] BoardEffectDescriptor preventAttackBoardEffect(const EffectDefinition& effect);
[[nodiscard]] BoardEffectDescriptor preventBlockerActivationBoardEffect(const EffectDefinition& effect);
[[nodiscard]] BoardEffectDescriptor preventKoBoardEffect(const EffectDefinition& effect);
[[nodiscard]] BoardEffectDescriptor preventKoThisTurnBoardEffect(const EffectDefinition& effect);
[[nodiscard]] BoardEffectDescriptor preventBattleKoThisTurnBoardEffect(const EffectDefinition& effect);
[[nodiscard]] BoardEffectDescriptor preventRestBoardEffect(const EffectDefinition& effect);
[[nodiscard]] BoardEffectDescriptor preventRefreshActiveBoardEffect(const EffectDefinition& effect);

// Predicates.
[[nodiscard]] bool restrictionEffectRequiresExecution(const EffectDefinition& effect);
// When this is true, cardOrDonStateDonTargets leaves out DON cards that already carry
// skipNextRefreshActive.
[[nodiscard]] bool restrictionEffectUsesCardOrDonRefreshChoice(const EffectDefinition& effect);
// simpleBoardChoiceSelectionKey asks this for effects of every type, before it looks at the type,
// so a true answer for another type would give that effect a key ahead of its own rules. For a
// restriction, true also makes effect.amount the number of cards to pick: amount 2 with
// selectionAmount 1 asks for two.
[[nodiscard]] bool restrictionNeedsSimpleBoardChoice(const EffectDefinition& effect);
// Also called with effects of any type. A true answer only gets a leader past one check in
// simpleBoardTargetMatches; the filter and the later checks still apply to it.
[[nodiscard]] bool restrictionMayTargetLeader(const EffectDefinition& effect);
// Gets no EffectDefinition, so what counts as equivalent cannot depend on the restriction that is
// about to be added.
[[nodiscard]] bool hasEquivalentAttackRestriction(const GameState& state, const std::string& playerId,
                                                  const std::string& instanceId);
// Gets no GameState, so the ids come from the answer without a check that those cards are still in
// play.
[[nodiscard]] std::vector<std::string> selectedCharacterOrDonBoardIds(const EffectDefinition& effect,
                                                                      const GameAction& action);

// Executors.
[[nodiscard]] EffectExecution restrictionEffect(const GameState& state, const PendingEffect& pending,
                                                const EffectDefinition& effect, const GameAction& action);
[[nodiscard]] EffectExecution preventOwnEffectDrawThisTurnEffect(const GameState& state, const PendingEffect& pending);
[[nodiscard]] EffectExecution preventCharacterPlayBaseCostAtLeastThisTurnEffect(const GameState& state,
                                                                                const PendingEffect& pending,
                                                                                const EffectDefinition& effect);
[[nodiscard]] EffectExecution preventCharacterPlaysFromHandByEffectsThisTurnEffect(const GameState& state,
                                                                                   const PendingEffect& pending);
[[nodiscard]] EffectExecution protectSourceFromBattleKoUntilNextTurnEffect(const GameState& state,
                                                                           const PendingEffect& pending);
[[nodiscard]] EffectExecution protectOwnCharactersFromEffectKoUntilNextTurnEffect(const GameState& state,
                                                                                  const PendingEffect& pending);
// Receives the effect and the player's answer, unlike preventPlayerLeaderAttackThisTurnEffect,
// which has only the state and the pending effect to work from.
[[nodiscard]] EffectExecution preventLeaderAttackThisTurnEffect(const GameState& state, const PendingEffect& pending,
                                                                const EffectDefinition& effect,
                                                                const GameAction& action);
[[nodiscard]] EffectExecution preventPlayerLeaderAttackThisTurnEffect(const GameState& state,
                                                                      const PendingEffect& pending);
[[nodiscard]] EffectExecution preventDonActiveByCharacterEffectsThisTurnEffect(const GameState& state,
                                                                               const PendingEffect& pending);
[[nodiscard]] EffectExecution preventOwnLifeToHandThisTurnEffect(const GameState& state, const PendingEffect& pending);
[[nodiscard]] EffectExecution preventBlockersWhenAttackingThisTurnEffect(const GameState& state,
                                                                         const PendingEffect& pending,
                                                                         const EffectDefinition& effect,
                                                                         const GameAction& action);
// Takes the state alone, so the battle has to be found there and the result cannot differ with the
// effect or player that caused it.
[[nodiscard]] EffectExecution preventBlockersThisBattleEffect(const GameState& state);
[[nodiscard]] EffectExecution preventRefreshCardOrDonEffect(const GameState& state, const PendingEffect& pending,
                                                            const EffectDefinition& effect, const GameAction& action);
[[nodiscard]] EffectExecution protectCurrentOwnCharactersFromBattleKoWithTrashHandEffect(const GameState& state,
                                                                                        const PendingEffect& pending);

}  // namespace zelk::engine::detail
