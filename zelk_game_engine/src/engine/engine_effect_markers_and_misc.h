/*
 * Declares how a special effect gets from a plan to the function that carries it out. A plan holds
 * a SpecialEffectAction; executeSpecialEffectPlan uses its value as a position in a table, and the
 * table entry turns the position back into the action and passes it to executeSpecialEffectAction.
 * The executors share one signature: they read a const GameState and hand back the next state, an
 * error or a still open pending effect in an EffectExecution. Nothing is changed in place, so a
 * caller that drops the result loses the effect.
 */
#pragma once

// The special effects: the table of special actions that the effect plans dispatch on,
// and the executors that belong to no other family: mode and keyword choices,
// negations, scheduled effects, extra turns, winning by effect, next-play cost
// reductions, the Leader set active after a battle, K.O. of own Characters for Leader
// power, the redirected attack and the source sent back when few big Characters stand.

#include <cstdint>
#include <optional>
#include <string>

#include "cards/ability_definition.h"
#include "cards/effect_definition.h"
#include "engine/engine_effect_models.h"
#include "enum_names.h"
#include "models/game_action.h"
#include "models/game_state.h"
#include "models/pending_effect.h"

namespace zelk::engine {

// The position of a name matters: chooseOne is 0, drawCards is 1 and noOp is 53, and those numbers
// index the executor table. Names that sameNamedAction lists must also be spelled exactly like
// their EffectType.
ZELK_DETAIL_ENUM(SpecialEffectAction, chooseOne, drawCards, zoneMoveEffect, nextPlayCostReduction, drawUntilHandCount,
                 donEffect, trashFromHand, trashAllCardsFromHand, lookAllLifeAndReorder,
                 lookAllLifeMoveOneToTopDeckAndReorderRest, lookAtTopLifeAndPlaceTopOrBottom,
                 revealTopLifeAndPlayIfMatches, revealTopLifeAndGivePowerToSource,
                 revealHandThenPlayOneAndRestOtherIfCheap, winGame, revealRandomCardsFromHand, shuffleDeck,
                 lookAtOpponentTopDeckCards, revealOpponentTopDeckAndCompareCost, revealTopDeckAndSetMatchFlag,
                 revealTopDeckAndGivePowerToSource, returnHandToDeckAndDrawSameCount, cardStateEffect,
                 preventRefreshCardOrDon, playOrAddLifeFromZone, setLifeCardsFaceUp, preventBlockersThisBattle,
                 preventBlockersWhenAttackingThisTurn, setBasePower, setSourceBasePowerToAttackerPower,
                 setSourceBasePowerToTargetPower, setSourceBasePowerToOpponentLeaderPower, restrictionEffect,
                 boardMoveEffect, scheduledEffect, trashHandUntilCount, opponentMayTrashTopLifeOrGivePower,
                 takeExtraTurn, setLeaderActiveAfterCharacterBattleThisTurn, negateOpponentOnPlayEffects,
                 chooseKeyword, returnSourceToBottomIfFewBigCharacters, negateOpponentCharacterEffectThisTurn,
                 negateSourceEffectsThisTurn, koOwnCharactersForLeaderPower, playCharacterPairFromTrash,
                 activateEventMain, drawCardsEqualToLastTrashedByEffect,
                 drawAndTrashCardsForEachMatchingOwnCharacter, swapBasePower, redirectAttackTarget,
                 dealOpponentDamage, takeDamage, noOp);

namespace detail {

// Must equal the number of names in SpecialEffectAction. It sets how many table slots
// fillSpecialExecutors fills, so with a 55th name and the count still at 54, the action at
// position 54 would get no executor.
inline constexpr int specialEffectActionCount = 54;

// The action at a position of the table; a position outside it is noOp.
[[nodiscard]] SpecialEffectAction specialEffectActionAt(int index);
// Runs the executor the table names for the action.
[[nodiscard]] EffectExecution executeSpecialEffectAction(const GameState& state, const PendingEffect& pending,
                                                         SpecialEffectAction specialAction,
                                                         const EffectDefinition& definition,
                                                         const GameAction& action);

// The result is empty when the answer yields no option id, so test it before use.
[[nodiscard]] std::optional<std::string> choiceOptionIdFromTargetId(const PendingEffect& pending,
                                                                    const EffectDefinition& definition,
                                                                    const std::string& answer);
// The list passed in stays as it is; the caller has to store the returned list in its next state.
[[nodiscard]] ImmutableList<CardEffectNegation> addCardEffectNegation(const ImmutableList<CardEffectNegation>& list,
                                                                      const CardEffectNegation& negation);
// Returns a bare state, so unlike scheduleBottomSelectedEndTurnEffect it has no way to reject the
// submitted action.
[[nodiscard]] GameState scheduleDelayedEndOfTurnEffect(const GameState& state, const PendingEffect& pending,
                                                       const AbilityDefinition& ability);
[[nodiscard]] EffectExecution scheduleBottomSelectedEndTurnEffect(const GameState& state,
                                                                  const PendingEffect& pending,
                                                                  const EffectDefinition& definition);
// executeEffects learns that a match is over only from the status of the state it gets back, so a
// win has to show there.
[[nodiscard]] GameState winGameByEffect(const GameState& state, const std::string& winnerPlayerId);

// One signature for the whole family lets an executor be stored directly in EffectPlanExecutors,
// as trashAllOwnCharactersEffect is.
#define ZELK_SPECIAL_EXECUTOR(name)                                                                        \
  [[nodiscard]] EffectExecution name(const GameState& state, const PendingEffect& pending,              \
                                     const EffectDefinition& definition, const GameAction& action)
// Serves two effect types, since EngineEffectPlan::from maps both chooseOne and chooseCost to the
// chooseOne action.
ZELK_SPECIAL_EXECUTOR(chooseOneEffect);
ZELK_SPECIAL_EXECUTOR(opponentMayTrashTopLifeOrGivePowerEffect);
ZELK_SPECIAL_EXECUTOR(chooseKeywordEffect);
ZELK_SPECIAL_EXECUTOR(negateSourceEffectsThisTurnEffect);
ZELK_SPECIAL_EXECUTOR(negateOpponentCharacterEffectThisTurnEffect);
ZELK_SPECIAL_EXECUTOR(negateOpponentOnPlayEffects);
ZELK_SPECIAL_EXECUTOR(scheduledEffect);
ZELK_SPECIAL_EXECUTOR(takeExtraTurnEffect);
ZELK_SPECIAL_EXECUTOR(nextPlayCostReductionEffect);
ZELK_SPECIAL_EXECUTOR(setLeaderActiveAfterCharacterBattleThisTurnEffect);
ZELK_SPECIAL_EXECUTOR(koOwnCharactersForLeaderPowerEffect);
// Has no SpecialEffectAction of its own: a noOp plan reaches it through the selection key
// "trashAllOwnCharacters".
ZELK_SPECIAL_EXECUTOR(trashAllOwnCharactersEffect);
ZELK_SPECIAL_EXECUTOR(returnSourceToBottomIfFewBigCharactersEffect);
ZELK_SPECIAL_EXECUTOR(redirectAttackTargetEffect);
#undef ZELK_SPECIAL_EXECUTOR

}  // namespace detail
}  // namespace zelk::engine
