/*
 * Carries a board effect from its definition to a changed game state. A builder turns an
 * EffectDefinition into a BoardEffectDescriptor; the target functions read that descriptor
 * together with the PendingEffect and the submitted GameAction and give BoardLocations; the amount
 * functions give a number for the effect or for one location; the apply functions return an
 * EffectExecution or a StateChange. The GameState comes in by const reference, so a change exists
 * just in the returned value and a caller that drops the result loses it, which nodiscard makes
 * the compiler warn about.
 */
#pragma once

// Board effects: the descriptors of power, cost, keyword, rest, set-active and K.O.
// effects, the choice of their targets on the board, the amounts counted from the board
// or from moved and trashed cards, and the change each makes to one Leader, Character or
// Stage; the base-power setters, the rest of Characters and DON!! together, and the board
// moves of the special plan.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cards/card_type.h"
#include "cards/effect_definition.h"
#include "engine/card_lookup.h"
#include "engine/engine_effect_markers_and_misc.h"
#include "engine/engine_effect_models.h"
#include "engine/engine_zone_moves.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine::detail {

// ---- Descriptors -------------------------------------------------------------------

struct BoardEffectOptions {
  // The definition's amount when absent.
  std::optional<std::int64_t> amount{};
  // Zero unless the builder sets it. Unlike amount it is not optional, so an unset count and a
  // count of zero cannot be told apart.
  std::int64_t attackTaxHandCount = 0;
  // Absence is held by the optional and not by a CardKeyword value, so a reader has to test it
  // before taking the value.
  std::optional<CardKeyword> keyword{};
  // Off by default, so a caller that wants the restriction has to set it.
  bool requiresCharacter = false;
};

// The four messages are adjacent std::string parameters, so swapping two of them still compiles
// and the player gets the wrong text. Keep the order: mismatch, illegal target, missing selection,
// not found.
[[nodiscard]] BoardEffectDescriptor boardEffect(const EffectDefinition& definition, BoardEffectAction action,
                                                std::string mismatchMessage, std::string illegalTargetMessage,
                                                std::string missingSelectionMessage, std::string notFoundMessage,
                                                const BoardEffectOptions& options = {});
// This builder and the seven after it take the definition alone, without BoardEffectOptions, so
// whatever is particular to an effect has to be in its definition or be fixed by the builder.
[[nodiscard]] BoardEffectDescriptor powerBoardEffect(const EffectDefinition& definition);
[[nodiscard]] BoardEffectDescriptor keywordBoardEffect(const EffectDefinition& definition);
[[nodiscard]] BoardEffectDescriptor costBoardEffect(const EffectDefinition& definition);
// Setting to zero cannot be written as a cost change with a fixed amount: minus 3 turns a cost of
// 3 into 0 but a cost of 5 into 2.
[[nodiscard]] BoardEffectDescriptor setCostToZeroBoardEffect(const EffectDefinition& definition);
[[nodiscard]] BoardEffectDescriptor setPowerToZeroBoardEffect(const EffectDefinition& definition);
[[nodiscard]] BoardEffectDescriptor koBoardEffect(const EffectDefinition& definition);
[[nodiscard]] BoardEffectDescriptor restBoardEffect(const EffectDefinition& definition);
[[nodiscard]] BoardEffectDescriptor setActiveBoardEffect(const EffectDefinition& definition);
// The builder of a modifier effect by its kind and operation.
[[nodiscard]] BoardEffectDescriptor modifierBoardEffect(const EffectDefinition& definition);
// Gives a SpecialEffectAction where the neighbouring builders give a descriptor, so it answers
// which action to run and is not itself something to hand to executeBoardEffect.
[[nodiscard]] SpecialEffectAction modifierBasePowerAction(const EffectDefinition& definition);
// A board move run as a plain card move from the field's Characters.
[[nodiscard]] CardMoveDescriptor boardMoveCardMove(const EffectDefinition& definition);
// The destination comes from the caller here, while boardMoveCardMove takes the definition alone.
// Both give a CardMoveDescriptor and not a BoardEffectDescriptor, so their results fit
// executeCardMoveEffect and not executeBoardEffect.
[[nodiscard]] CardMoveDescriptor boardMoveEffect(const EffectDefinition& definition, CardMoveDestination destination);

// Only the modifier kinds that change a board card can have a target worth choosing.
[[nodiscard]] bool modifierBoardTargetIsActionable(const GameState& state, const BoardCard& card,
                                                   const EffectDefinition& effect, const std::string& actingPlayerId,
                                                   std::optional<CardType> sourceCardType,
                                                   const std::string& sourceInstanceId, const BoardLocation& located);

// ---- The actions -------------------------------------------------------------------

// The actions whose amount may also give the number of answer keys.
[[nodiscard]] bool boardEffectAmountCountsTargets(BoardEffectAction action);
// The actions that may keep a target that cannot take them when a later effect of the
// step shares it.
[[nodiscard]] bool boardEffectActionMayResolveAsSharedNoOp(BoardEffectAction action);
// Maps one enumeration onto another. A new BoardEffectAction value needs an answer here as well as
// in restrictionActionForBoardAction and boardActionRequiresCharacter, which take the same action.
[[nodiscard]] EffectType effectTypeForBoardAction(BoardEffectAction action);
[[nodiscard]] EffectRestrictionAction restrictionActionForBoardAction(BoardEffectAction action);
[[nodiscard]] bool boardActionRequiresCharacter(BoardEffectAction action);
// The duration of a power change and that of a restriction are separate types, so a value goes
// through this mapping to get from one to the other.
[[nodiscard]] EffectRestrictionDuration restrictionDurationForPowerDuration(EffectPowerDuration duration);

// ---- Targets -----------------------------------------------------------------------

struct BoardTargetSelection {
  // Keeps a refusal apart from an empty choice: no error with no targets is a value of its own, so
  // a caller has to test error and not the size of targets.
  std::optional<std::string> error{};
  // A location tells whose card it is and whether it is the Leader or the Stage. The card itself
  // is read from a state with boardCardForLocated, as selectFieldCardForMove does.
  std::vector<BoardLocation> targets{};
};

// The descriptor is passed apart from pending and nothing in the types ties the two together, so
// the caller has to pair a descriptor with the pending effect it was built for.
[[nodiscard]] EffectExecution executeBoardEffect(const GameState& state, const PendingEffect& pending,
                                                 const BoardEffectDescriptor& descriptor, const GameAction& action);
// Whether a board effect takes targets at all, and the error its targets give for an answer
// before any is touched: the resolve refuses the answer with it.
[[nodiscard]] bool boardEffectTakesTargets(const BoardEffectDescriptor& descriptor);
// Takes the same four arguments as executeBoardEffect but gives a message and no state, so it can
// be asked ahead of the execution without changing anything.
[[nodiscard]] std::optional<std::string> boardEffectAnswerError(const GameState& state, const PendingEffect& pending,
                                                                const BoardEffectDescriptor& descriptor,
                                                                const GameAction& action);
[[nodiscard]] BoardTargetSelection selectBoardEffectTargets(const GameState& state, const PendingEffect& pending,
                                                            const BoardEffectDescriptor& descriptor,
                                                            const GameAction& action);
// The state is not among the arguments, so an id from here may name a card that is no longer on
// the board. selectBoardEffectTargets does take the state and gives locations instead.
[[nodiscard]] std::vector<std::string> selectedBoardEffectTargetIds(const BoardEffectDescriptor& descriptor,
                                                                    const PendingEffect& pending,
                                                                    const GameAction& action);
[[nodiscard]] bool boardEffectTargetMatches(const GameState& state, const GameAction& action,
                                            const BoardEffectDescriptor& descriptor, const std::string& controllerId,
                                            const PendingEffect& pending, const std::string& sourceInstanceId,
                                            const BoardLocation& located);
// Asks without a PendingEffect: the source is described by an optional card type and an id, so the
// question can be put before an effect is pending. boardEffectTargetMatches needs the
// PendingEffect as well.
[[nodiscard]] bool sourceBoardEffectTargetMatches(const GameState& state, const GameAction& action,
                                                  const BoardEffectDescriptor& descriptor,
                                                  const std::string& controllerId,
                                                  std::optional<CardType> sourceCardType,
                                                  const std::string& sourceInstanceId, const BoardLocation& located);
// Controller, source and Leader owner are three strings in a row, so swapped arguments still
// compile. The controller and the Leader's owner are separate because the Leader may be either
// player's.
[[nodiscard]] BoardTargetSelection leaderBoardEffectTarget(const GameState& state, const PendingEffect& pending,
                                                           const std::string& controllerId,
                                                           const std::string& sourceInstanceId,
                                                           const std::string& leaderOwnerId,
                                                           const BoardEffectDescriptor& descriptor,
                                                           const GameAction& action);
// The order of the ids differs from leaderBoardEffectTarget: here the group's owner stands before
// the source id, there the Leader's owner stands after it. A call copied from one to the other
// compiles with the two swapped. The plain list also has no room for an error message.
[[nodiscard]] std::vector<BoardLocation> boardEffectCharacterGroupTargets(const GameState& state,
                                                                          const PendingEffect& pending,
                                                                          const std::string& controllerId,
                                                                          const std::string& groupOwnerId,
                                                                          const std::string& sourceInstanceId,
                                                                          const BoardEffectDescriptor& descriptor,
                                                                          const GameAction& action);
[[nodiscard]] bool fixedBoardEffectTargetAlreadySatisfied(const GameState& state, const BoardCard& boardCard,
                                                          const BoardEffectDescriptor& descriptor,
                                                          const std::string& controllerId,
                                                          const BoardLocation& located);

// ---- Amounts -----------------------------------------------------------------------

[[nodiscard]] std::int64_t resolvedBoardEffectAmount(const GameState& state, const PendingEffect& pending,
                                                     const BoardEffectDescriptor& descriptor);
// Takes the target's location besides the arguments of resolvedBoardEffectAmount, so the number
// may depend on the target. With several targets, ask again for each one instead of reusing the
// first result.
[[nodiscard]] std::int64_t resolvedBoardEffectAmountForTarget(const GameState& state, const PendingEffect& pending,
                                                              const BoardEffectDescriptor& descriptor,
                                                              const BoardLocation& located);
// The optional lets a caller tell a key without a source selection from a key that is merely
// empty.
[[nodiscard]] std::optional<std::string> movedCountSourceSelectionKey(const std::string& selectionKey);
// Goes the other way from the builders: gives an EffectDefinition to a caller that holds just a
// descriptor, for functions that read a definition.
[[nodiscard]] EffectDefinition effectDefinitionForBoardDescriptor(const BoardEffectDescriptor& descriptor);

// Moves each answered card to a key whose effect accepts it, when several board effects
// of the step share one choice but accept different cards.
[[nodiscard]] std::pair<GameAction, std::optional<std::string>> assignHeterogeneousBoardChoiceTargets(
    const GameState& state, const PendingEffect& pending, const GameAction& action);

// ---- Applying ----------------------------------------------------------------------

[[nodiscard]] EffectExecution applyBoardEffectToTarget(const GameState& state, const PendingEffect& pending,
                                                       const BoardEffectDescriptor& descriptor,
                                                       const BoardLocation& located, const GameAction& action);
// Every change to a Leader, Character or Stage goes through here; of a Stage only its
// rested and skip-next-refresh flags are kept.
[[nodiscard]] StateChange modifyBoardCard(const GameState& state, const std::string& playerId,
                                          const std::string& instanceId,
                                          const std::function<BoardCard(const BoardCard&)>& transform);
[[nodiscard]] StateChange setTemporaryBasePower(const GameState& state, const BoardLocation& target,
                                                std::int64_t power, const EffectDefinition& definition);
// Both the result and turnPlayerId are optional, so a caller has to allow for no expiration being
// given and may leave the turn player out.
[[nodiscard]] std::optional<std::string> basePowerOverrideEndTurnExpiration(
    const GameState& state, const EffectDefinition& definition,
    const std::optional<std::string>& turnPlayerId = std::nullopt);

// The special executors of this family.
[[nodiscard]] BoardTargetSelection swapBasePowerTargets(const GameState& state, const PendingEffect& pending,
                                                        const EffectDefinition& definition, const GameAction& action);
// Depends on the definition alone, so the answer is the same before and after the player has
// chosen.
[[nodiscard]] bool swapBasePowerAutoOwnLeader(const EffectDefinition& definition);
[[nodiscard]] EffectExecution swapBasePowerEffect(const GameState& state, const PendingEffect& pending,
                                                  const EffectDefinition& definition, const GameAction& action);
[[nodiscard]] EffectExecution setBasePowerMarkerEffect(const GameState& state, const PendingEffect& pending,
                                                       const EffectDefinition& definition, const GameAction& action);
// No GameAction is passed, here or to setSourceBasePowerToAttackerPowerEffect, so neither can read
// a newly submitted choice; what they need has to be in the state, the pending effect or the
// definition.
[[nodiscard]] EffectExecution setSourceBasePowerToOpponentLeaderPowerEffect(const GameState& state,
                                                                            const PendingEffect& pending,
                                                                            const EffectDefinition& definition);
[[nodiscard]] EffectExecution setSourceBasePowerToTargetPowerEffect(const GameState& state,
                                                                    const PendingEffect& pending,
                                                                    const EffectDefinition& definition,
                                                                    const GameAction& action);
[[nodiscard]] EffectExecution setSourceBasePowerToAttackerPowerEffect(const GameState& state,
                                                                      const PendingEffect& pending,
                                                                      const EffectDefinition& definition);
[[nodiscard]] EffectExecution givePowerPerSelectedDonToLeaderOrCharacterEffect(const GameState& state,
                                                                               const PendingEffect& pending,
                                                                               const EffectDefinition& definition,
                                                                               const GameAction& action);
[[nodiscard]] EffectExecution cardStateEffect(const GameState& state, const PendingEffect& pending,
                                              const EffectDefinition& definition, const GameAction& action);
[[nodiscard]] EffectExecution boardMoveSpecialEffect(const GameState& state, const PendingEffect& pending,
                                                     const EffectDefinition& definition, const GameAction& action);
[[nodiscard]] BoardTargetSelection boardMoveSpecialTargets(const GameState& state, const PendingEffect& pending,
                                                           const EffectDefinition& definition,
                                                           const GameAction& action);
[[nodiscard]] EffectExecution applyBoardMoveToLocated(const GameState& state, const PendingEffect& pending,
                                                      const EffectDefinition& definition, const BoardLocation& located,
                                                      const GameAction& action);
// Not each kind of board move has to lead to a card zone, so the result has to be tested before it
// is used as a destination.
[[nodiscard]] std::optional<CardZoneMoveDestination> cardZoneDestinationForBoardMove(EffectBoardMoveKind kind);

}  // namespace zelk::engine::detail
