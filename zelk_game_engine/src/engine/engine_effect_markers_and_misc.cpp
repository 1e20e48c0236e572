/*
 * Resolves one step of a pending card effect by turning an enum value into a call to a handler,
 * which returns an EffectExecution with the next game state or an error message. Handlers take the
 * state as const and build changed copies, so a caller moves the game on only by adopting the
 * returned state. Player answers arrive in the action under the definition's selection key, and
 * mode choices are written back onto the pending effect, where a repeated run finds them and does
 * nothing more. Effects that act later are recorded in lists on the state, either as a card id or
 * as a full delayed ability, together with whose turn end matters where that is needed.
 */
#include "engine/engine_effect_markers_and_misc.h"

#include <algorithm>

#include "engine/engine_effect_board.h"
#include "engine/engine_effect_plan.h"
#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// Rolls nothing back by itself: the result carries whatever state is passed in. A handler that
// passes the state it was given, rather than its working copy, drops the partial work it had done.
EffectExecution effectMarkersAndMiscFailure(const GameState& state, std::string message) {
  return EffectExecution{.state = state, .error = std::move(message)};
}

// Means success with nothing to do: no error is set and no updated pending effect is returned.
// Handlers use it when a target is gone or a condition isn't met, which callers must be able to
// tell apart from an illegal answer.
EffectExecution effectMarkersAndMiscUnchanged(const GameState& state) { return EffectExecution{.state = state}; }

// An empty string counts as no answer, so callers need only test for null. The pointer is borrowed
// from the action's selections and must not be used after the action is gone.
const std::string* answerFor(const GameAction& action, const EffectDefinition& definition) {
  const std::string* value = action.selectedTargets.find(definition.selectionKey);
  return value && !value->empty() ? value : nullptr;
}

// Guards mode choices against being resolved twice. As with answers in an action, an empty stored
// string counts as nothing chosen.
bool storesChoice(const PendingEffect& pending, const EffectDefinition& definition) {
  const std::string* stored = pending.storedSelectedTargets.find(definition.selectionKey);
  return stored && !stored->empty();
}

// Works on a copy, so the choice is lost unless the caller returns this pending effect in its
// EffectExecution.
PendingEffect withStoredChoice(const PendingEffect& pending, const EffectDefinition& definition,
                               const std::string& optionId) {
  return pending.copyWith(
      {.storedSelectedTargets = pending.storedSelectedTargets.set(definition.selectionKey, optionId)});
}

// Lets a list be used as a set that keeps insertion order: an id already present gives back the
// same list, so scheduling or negating the same card twice has no added effect.
ImmutableList<std::string> withId(const ImmutableList<std::string>& ids, const std::string& id) {
  return containsId(ids, id) ? ids : ids.pushBack(id);
}

// Falls back to the raw player id, so writing a log line can't fail on an unknown player.
std::string displayName(const GameState& state, const std::string& playerId) {
  const GamePlayer* player = findPlayer(state, playerId);
  return player ? player->displayName : playerId;
}

// Wraps one effect as a mandatory end-of-turn ability. The suffix is joined to the original key,
// so "a1" with ":scheduledTrashSource" becomes "a1:scheduledTrashSource", which keeps the delayed
// part distinct from the ability that scheduled it. That key also ends up in the delayed effect's
// id.
AbilityDefinition scheduledAbility(const PendingEffect& pending, const std::string& suffix, EffectDefinition effect) {
  return AbilityDefinition{.key = pending.ability.key + suffix,
                           .window = AbilityWindow::endOfTurn,
                           .effects = ImmutableList<EffectDefinition>{std::move(effect)},
                           .optional = false,
                           .oncePerTurn = false,
                           .resolutionMode = AbilityResolutionMode::queued};
}

// Only records the effect for the end of the turn; nothing described by the fields happens to the
// board here.
EffectExecution scheduled(const GameState& state, const PendingEffect& pending, const std::string& suffix,
                          const EffectDefinitionFields& fields) {
  return EffectExecution{.state = scheduleDelayedEndOfTurnEffect(state, pending,
                                                                 scheduledAbility(pending, suffix, EffectDefinition(fields)))};
}


// The markers this family sets itself; the effect plans' marker executor sets the others.
EffectExecution markerEffect(const GameState& state, const PendingEffect& pending, const EffectDefinition& definition,
                             const GameAction& action) {
  // The selection key picks the operation here, by exact text match, so a definition's key can't
  // be renamed without changing this chain as well.
  if (definition.selectionKey == "setBasePower") return setBasePowerMarkerEffect(state, pending, definition, action);
  if (definition.selectionKey == "givePowerPerRestedDonToLeaderOrType") {
    return givePowerPerSelectedDonToLeaderOrCharacterEffect(state, pending, definition, action);
  }
  if (definition.selectionKey == "trashAllOwnCharacters") {
    return trashAllOwnCharactersEffect(state, pending, definition, action);
  }
  // An unmatched key is a success without change, not an error, so a misspelled marker passes
  // silently.
  return effectMarkersAndMiscUnchanged(state);
}

}  // namespace

// Any index outside 0 to specialEffectActionCount - 1 becomes noOp, for instance -1 or the count
// itself. The cast relies on the enumerators being numbered from 0 without gaps, so the count has
// to be kept in step with the enum.
SpecialEffectAction specialEffectActionAt(int index) {
  if (index < 0 || index >= specialEffectActionCount) return SpecialEffectAction::noOp;
  return static_cast<SpecialEffectAction>(index);
}

// Pure dispatch: it checks nothing itself and passes each handler only the arguments it takes. The
// switch has no default, so an enumerator without a case reaches the marker handling at the end
// instead of failing.
EffectExecution executeSpecialEffectAction(const GameState& state, const PendingEffect& pending,
                                           SpecialEffectAction specialAction, const EffectDefinition& definition,
                                           const GameAction& action) {
  using A = SpecialEffectAction;
  const std::string& controller = pending.ownerPlayerId;
  switch (specialAction) {
    case A::chooseOne: return chooseOneEffect(state, pending, definition, action);
    case A::drawCards: return drawCardsEffect(state, pending, definition, action);
    case A::nextPlayCostReduction: return nextPlayCostReductionEffect(state, pending, definition, action);
    case A::drawUntilHandCount:
      // The callee returns a plain GameState, so this path has no way to report an error; the
      // result is wrapped to match the other cases.
      return EffectExecution{.state = drawUntilHandCount(state, controller, definition.amount)};
    case A::winGame: return EffectExecution{.state = winGameByEffect(state, controller)};
    case A::cardStateEffect: return cardStateEffect(state, pending, definition, action);
    case A::setBasePower: return setBasePowerMarkerEffect(state, pending, definition, action);
    case A::setSourceBasePowerToAttackerPower:
      return setSourceBasePowerToAttackerPowerEffect(state, pending, definition);
    case A::setSourceBasePowerToTargetPower:
      return setSourceBasePowerToTargetPowerEffect(state, pending, definition, action);
    case A::setSourceBasePowerToOpponentLeaderPower:
      return setSourceBasePowerToOpponentLeaderPowerEffect(state, pending, definition);
    case A::boardMoveEffect: return boardMoveSpecialEffect(state, pending, definition, action);
    case A::scheduledEffect: return scheduledEffect(state, pending, definition, action);
    case A::opponentMayTrashTopLifeOrGivePower:
      return opponentMayTrashTopLifeOrGivePowerEffect(state, pending, definition, action);
    case A::takeExtraTurn: return takeExtraTurnEffect(state, pending, definition, action);
    case A::setLeaderActiveAfterCharacterBattleThisTurn:
      return setLeaderActiveAfterCharacterBattleThisTurnEffect(state, pending, definition, action);
    case A::negateOpponentOnPlayEffects: return negateOpponentOnPlayEffects(state, pending, definition, action);
    case A::chooseKeyword: return chooseKeywordEffect(state, pending, definition, action);
    case A::returnSourceToBottomIfFewBigCharacters:
      return returnSourceToBottomIfFewBigCharactersEffect(state, pending, definition, action);
    case A::negateOpponentCharacterEffectThisTurn:
      return negateOpponentCharacterEffectThisTurnEffect(state, pending, definition, action);
    case A::negateSourceEffectsThisTurn: return negateSourceEffectsThisTurnEffect(state, pending, definition, action);
    case A::koOwnCharactersForLeaderPower:
      return koOwnCharactersForLeaderPowerEffect(state, pending, definition, action);
    case A::swapBasePower: return swapBasePowerEffect(state, pending, definition, action);
    case A::redirectAttackTarget: return redirectAttackTargetEffect(state, pending, definition, action);
    // Despite its name, noOp can change the state, because marker effects are told apart by their
    // selection key and not by an enumerator of their own.
    case A::noOp: return markerEffect(state, pending, definition, action);
    case A::zoneMoveEffect: return executeZoneMoveEffect(state, pending, definition, action);
    case A::donEffect: return donEffect(state, pending, definition, action);
    case A::trashFromHand: return trashFromHandEffect(state, pending, definition, action);
    case A::trashAllCardsFromHand: return trashAllCardsFromHandEffect(state, pending, definition);
    case A::lookAllLifeAndReorder:
      // The Life the choice shows: the opponent's for an effect on the opponent's Life.
      return lookAllLifeForPlayerAndReorderEffect(
          state, pending, action, lifeReorderTargetOwnerPlayerId(state, pending, definition).value_or(controller));
    // Uses the same owner rule as the plain reorder above: if no target owner can be worked out,
    // the Life shown is the controller's.
    case A::lookAllLifeMoveOneToTopDeckAndReorderRest:
      return lookAllLifeMoveOneToTopDeckAndReorderRestEffect(
          state, pending, action, lifeReorderTargetOwnerPlayerId(state, pending, definition).value_or(controller));
    case A::lookAtTopLifeAndPlaceTopOrBottom:
      return lookAtTopLifeAndPlaceTopOrBottomEffect(state, pending, definition, action);
    case A::revealTopLifeAndPlayIfMatches: return revealTopLifeAndPlayIfMatchesEffect(state, pending, definition, action);
    case A::revealTopLifeAndGivePowerToSource:
      return revealTopLifeAndGivePowerToSourceEffect(state, pending, definition, action);
    case A::revealHandThenPlayOneAndRestOtherIfCheap:
      return revealHandThenPlayOneAndRestOtherIfCheapEffect(state, pending, definition, action);
    case A::revealRandomCardsFromHand: return revealRandomCardsFromHandEffect(state, pending, definition);
    case A::shuffleDeck: return EffectExecution{.state = shuffleDeckForPlayer(state, controller)};
    case A::lookAtOpponentTopDeckCards: return lookAtOpponentTopDeckCardsEffect(state, pending, definition);
    case A::revealOpponentTopDeckAndCompareCost:
      return revealOpponentTopDeckAndCompareCostEffect(state, pending, definition);
    case A::revealTopDeckAndSetMatchFlag: return revealTopDeckAndSetMatchFlagEffect(state, pending, definition);
    case A::revealTopDeckAndGivePowerToSource: return revealTopDeckAndGivePowerToSourceEffect(state, pending, definition);
    case A::returnHandToDeckAndDrawSameCount: return returnHandToDeckAndDrawSameCountEffect(state, pending, definition);
    case A::playOrAddLifeFromZone: return playOrAddLifeFromZoneEffect(state, pending, definition, action);
    case A::setLifeCardsFaceUp: return setLifeCardsFaceUpEffect(state, pending, definition);
    case A::trashHandUntilCount: return trashHandUntilCountEffect(state, pending, definition, action);
    case A::playCharacterPairFromTrash: return playCharacterPairFromTrashEffect(state, pending, definition, action);
    case A::activateEventMain: return activateEventMainEffect(state, pending, definition, action);
    case A::drawCardsEqualToLastTrashedByEffect: return drawCardsEqualToLastTrashedByEffect(state, pending);
    case A::drawAndTrashCardsForEachMatchingOwnCharacter:
      return drawAndTrashCardsForEachMatchingOwnCharacterEffect(state, pending, definition);
    case A::dealOpponentDamage: return dealOpponentDamageEffect(state, pending, definition);
    case A::takeDamage: return takeDamageEffect(state, pending, definition);
    case A::preventRefreshCardOrDon: return preventRefreshCardOrDonEffect(state, pending, definition, action);
    // Receives the state alone, so the outcome can't depend on the answer, the source card or the
    // definition.
    case A::preventBlockersThisBattle: return preventBlockersThisBattleEffect(state);
    case A::preventBlockersWhenAttackingThisTurn:
      return preventBlockersWhenAttackingThisTurnEffect(state, pending, definition, action);
    case A::restrictionEffect: return restrictionEffect(state, pending, definition, action);
  }
  // Reached only when the value matches none of the cases, so it is treated just like noOp.
  return markerEffect(state, pending, definition, action);
}

// ---- Choices -----------------------------------------------------------------------

std::optional<std::string> choiceOptionIdFromTargetId(const PendingEffect& pending, const EffectDefinition& definition,
                                                      const std::string& answer) {
  // Answers have the form pending id, selection key and option id joined by colons. With pending
  // id "p1" and key "mode", the answer "p1:mode:power" gives "power". Only the prefix is cut off,
  // so an option id may itself contain colons.
  const std::string prefix = pending.id + ":" + definition.selectionKey + ":";
  // Searching backwards from position 0 tests for a prefix without scanning the rest. Because the
  // prefix holds the pending effect's id, an answer meant for another pending effect is refused,
  // and so is a bare prefix with no option after it.
  if (answer.rfind(prefix, 0) != 0 || answer.size() == prefix.size()) return std::nullopt;
  return answer.substr(prefix.size());
}

// Only records which mode was picked and leaves the game state as it is. The answer must both
// parse and be among the modes offered for the current state.
EffectExecution chooseOneEffect(const GameState& state, const PendingEffect& pending,
                                const EffectDefinition& definition, const GameAction& action) {
  // A stored choice wins over whatever the action carries, so running the step again can't switch
  // modes.
  if (storesChoice(pending, definition)) return effectMarkersAndMiscUnchanged(state);
  const std::string* answer = answerFor(action, definition);
  if (!answer) return effectMarkersAndMiscFailure(state, "Choose an effect mode.");
  const auto optionId = choiceOptionIdFromTargetId(pending, definition, *answer);
  // The options are worked out again from the current state instead of being taken from the
  // answer, so a mode that isn't on offer now is refused even if its id is well formed.
  const auto options = effectModeOptionsForEffect(state, pending, definition);
  // Testing optionId first matters, since the lambda dereferences it.
  const bool offered = optionId && std::any_of(options.begin(), options.end(), [&](const EffectChoiceOption& option) {
                         return option.id == *optionId;
                       });
  if (!offered) return effectMarkersAndMiscFailure(state, "Chosen effect mode is not valid.");
  return EffectExecution{.state = state, .pendingEffect = withStoredChoice(pending, definition, *optionId)};
}

// Offers two fixed modes. "trashLife" moves a Life card right away, while "power" changes nothing
// on the board here and is only stored on the pending effect for whatever reads the choice next.
EffectExecution opponentMayTrashTopLifeOrGivePowerEffect(const GameState& state, const PendingEffect& pending,
                                                         const EffectDefinition& definition,
                                                         const GameAction& action) {
  // Without this check a second run would trash another Life card.
  if (storesChoice(pending, definition)) return effectMarkersAndMiscUnchanged(state);
  const std::string* answer = answerFor(action, definition);
  if (!answer) return effectMarkersAndMiscFailure(state, "Choose an effect mode.");
  const auto optionId = choiceOptionIdFromTargetId(pending, definition, *answer);
  // An answer that didn't parse is caught first, which makes the two dereferences after it valid.
  if (!optionId || (*optionId != "trashLife" && *optionId != "power")) {
    return effectMarkersAndMiscFailure(state, "Chosen effect mode is not valid.");
  }
  GameState next = state;
  if (*optionId == "trashLife") {
    const GamePlayer* opponent = findOpponent(state, pending.ownerPlayerId);
    // With no Life left, picking "trashLife" is an error and not an empty success. Nothing is
    // stored in that case, so the choice stays open.
    if (!opponent || opponent->life.empty()) return effectMarkersAndMiscFailure(state, "There is no Life card to trash.");
    // Takes the front card of the opponent's Life. The card's owner and the effect's owner are
    // different players here, so the two ids must not be swapped. The opponent pointer refers to
    // the input state, which stays unchanged during the move.
    auto moved = applyCardZoneMove(state, opponent->life.front().card, CardZoneMoveDestination::trash,
                                   opponent->playerId, CardZoneMoveSource::life,
                                   {.effectOwnerPlayerId = pending.ownerPlayerId});
    if (moved.error) return effectMarkersAndMiscFailure(state, *moved.error);
    next = std::move(moved.state);
  }
  // The new state and the stored choice are returned together; handing back the state alone would
  // leave the mode unrecorded after the Life card has already moved.
  return EffectExecution{.state = std::move(next), .pendingEffect = withStoredChoice(pending, definition, *optionId)};
}

// Gives the source card one of three keywords, for this turn or until a named player's turn end.
// Unlike the mode choices, the pick is applied at once and isn't stored on the pending effect.
EffectExecution chooseKeywordEffect(const GameState& state, const PendingEffect& pending,
                                    const EffectDefinition& definition, const GameAction& action) {
  const std::string* answer = answerFor(action, definition);
  if (!answer) return effectMarkersAndMiscFailure(state, "Choose a keyword.");
  const auto optionId = choiceOptionIdFromTargetId(pending, definition, *answer);
  std::optional<CardKeyword> keyword;
  // Comparing an empty optional with text is false, so an answer that failed to parse matches none
  // of these lines and ends at the error below.
  if (optionId == "doubleAttack") keyword = CardKeyword::doubleAttack;
  if (optionId == "banish") keyword = CardKeyword::banish;
  if (optionId == "blocker") keyword = CardKeyword::blocker;
  if (!keyword) return effectMarkersAndMiscFailure(state, "Choose a valid keyword.");
  const auto source = locateBoardCard(state, pending.sourceCard.instanceId);
  // The source may have left the board before the choice was made. That is no mistake by the
  // player, so the effect ends quietly.
  if (!source) return effectMarkersAndMiscUnchanged(state);
  const std::string& controller = pending.ownerPlayerId;
  const auto duration = definition.powerDuration;
  auto change = modifyBoardCard(state, source->playerId, source->instanceId, [&](const BoardCard& card) {
    // The two longer durations need an expiry player, so they go to a separate list. Other
    // durations use the temporary list. With controller A, untilNextTurnEnd expires at the end of
    // A's turn and untilOpponentNextTurnEnd at the end of the other player's; the current turn
    // number is saved with the entry.
    if (duration == EffectPowerDuration::untilOpponentNextTurnEnd || duration == EffectPowerDuration::untilNextTurnEnd) {
      const std::string expiry =
          duration == EffectPowerDuration::untilNextTurnEnd ? controller : state.otherPlayerId(controller);
      return card.copyWith({.keywordModifiersUntilTurnEnd = card.keywordModifiersUntilTurnEnd.pushBack(
                                TurnEndKeywordModifier{*keyword, expiry, state.turnNumber})});
    }
    // A temporary keyword is held at most once through this path, so gaining it again returns the
    // card unchanged. The timed list has no such check, as its entries carry their own expiry and
    // turn number.
    if (std::find(card.temporaryKeywords.begin(), card.temporaryKeywords.end(), *keyword) !=
        card.temporaryKeywords.end()) {
      return card;
    }
    return card.copyWith({.temporaryKeywords = card.temporaryKeywords.pushBack(*keyword)});
  });
  if (change.message) return effectMarkersAndMiscFailure(state, *change.message);
  return EffectExecution{.state = std::move(change.state)};
}

// ---- Negations ---------------------------------------------------------------------

ImmutableList<CardEffectNegation> addCardEffectNegation(const ImmutableList<CardEffectNegation>& list,
                                                        const CardEffectNegation& negation) {
  // An equal negation is not added again, so resolving the same effect twice doesn't lengthen the
  // list.
  return std::find(list.begin(), list.end(), negation) != list.end() ? list : list.pushBack(negation);
}

// Needs no answer and doesn't look the source up on the board; its instance id alone is recorded
// for this turn.
EffectExecution negateSourceEffectsThisTurnEffect(const GameState& state, const PendingEffect& pending,
                                                  const EffectDefinition&, const GameAction&) {
  return EffectExecution{.state = state.copyWith({.negatedEffectThisTurnInstanceIds = withId(
                                                      state.negatedEffectThisTurnInstanceIds,
                                                      pending.sourceCard.instanceId)})};
}

// Negates one chosen card on the opponent's side. The answer is the card's instance id itself,
// with no prefix to strip as there is for mode choices.
EffectExecution negateOpponentCharacterEffectThisTurnEffect(const GameState& state, const PendingEffect& pending,
                                                            const EffectDefinition& definition,
                                                            const GameAction& action) {
  const std::string* answer = answerFor(action, definition);
  if (!answer) {
    // Under "up to", choosing nothing is a legal answer; any other selection mode demands a card.
    if (definition.selectionMode == EffectSelectionMode::upTo) return effectMarkersAndMiscUnchanged(state);
    return effectMarkersAndMiscFailure(state, "Choose a valid Character.");
  }
  const std::string& controller = pending.ownerPlayerId;
  const auto located = locateBoardCard(state, *answer);
  const auto card = located ? boardCardForLocated(state, *located) : std::nullopt;
  // The order counts: located is tested before it is dereferenced, and the card before it is
  // filtered. The controller's own cards are refused whatever the definition's target says, and a
  // target rule that gives no verdict counts as a refusal.
  if (!located || located->playerId == controller ||
      !effectTargetAllows(definition.target, controller, located->playerId, located->isLeader, located->isStage)
           .value_or(false) ||
      !card ||
      !boardMatchesFilter(state, *card, definition.filter, action, controller, pending.sourceCard.instanceId)) {
    return effectMarkersAndMiscFailure(state, "Choose an opponent Leader or Character.");
  }
  const auto duration = definition.powerDuration;
  // Longer durations are stored as a record with target, source and expiry player, while
  // everything else goes into the plain list of ids negated this turn. Code that asks whether a
  // card is negated has to consider both places.
  if (duration == EffectPowerDuration::untilNextTurnEnd || duration == EffectPowerDuration::untilOpponentNextTurnEnd) {
    const std::string expiry =
        duration == EffectPowerDuration::untilNextTurnEnd ? controller : state.otherPlayerId(controller);
    return EffectExecution{.state = state.copyWith({.cardEffectNegations = addCardEffectNegation(
                                                        state.cardEffectNegations,
                                                        CardEffectNegation{.targetInstanceId = *answer,
                                                                           .sourceInstanceId =
                                                                               pending.sourceCard.instanceId,
                                                                           .expiresAtEndOfTurnPlayerId = expiry})})};
  }
  return EffectExecution{.state = state.copyWith(
                             {.negatedEffectThisTurnInstanceIds = withId(state.negatedEffectThisTurnInstanceIds,
                                                                         *answer)})};
}

EffectExecution negateOpponentOnPlayEffects(const GameState& state, const PendingEffect& pending,
                                            const EffectDefinition& definition, const GameAction&) {
  const std::string& controller = pending.ownerPlayerId;
  const std::string opponent = state.otherPlayerId(controller);
  // By default the negation ends with the turn now being played, whoever controls the effect. If
  // A's effect resolves during B's turn, the expiry is B; the two longer durations below replace
  // that with the opponent or the controller. Without an active player the controller is used.
  std::string expiry = state.activePlayerId.value_or(controller);
  if (definition.powerDuration == EffectPowerDuration::untilOpponentNextTurnEnd) expiry = opponent;
  if (definition.powerDuration == EffectPowerDuration::untilNextTurnEnd) expiry = controller;
  // The record names the player whose effects are negated, not individual cards, so it isn't tied
  // to what that player has on the board now.
  return EffectExecution{.state = state.copyWith({.onPlayEffectNegations = state.onPlayEffectNegations.pushBack(
                                                      OnPlayEffectNegation{.playerId = opponent,
                                                                           .sourceInstanceId =
                                                                               pending.sourceCard.instanceId,
                                                                           .expiresAtEndOfTurnPlayerId = expiry})})};
}

// ---- Scheduled effects -------------------------------------------------------------

GameState scheduleDelayedEndOfTurnEffect(const GameState& state, const PendingEffect& pending,
                                         const AbilityDefinition& ability) {
  // The id joins the turn number, the position in the list, the source card and the ability key.
  // On turn 3 with two effects already waiting, card "c7" and key "a1:scheduledTrashSource" give
  // "delayed-3-3-c7-a1:scheduledTrashSource". The owner and the turn player are kept apart because
  // an effect can be scheduled during the other player's turn; the active player is the one
  // recorded for the turn.
  const DelayedEffect delayed{
      .id = "delayed-" + std::to_string(state.turnNumber) + "-" + std::to_string(state.delayedEffects.size() + 1) +
            "-" + pending.sourceCard.instanceId + "-" + ability.key,
      .ownerPlayerId = pending.ownerPlayerId,
      .turnPlayerId = state.activePlayerId.value_or(pending.ownerPlayerId),
      .sourceCard = pending.sourceCard,
      .sourceZone = pending.sourceZone,
      .timing = DelayedEffectTiming::endOfTurn,
      .ability = ability,
  };
  // Appended at the back, so the list keeps the order of scheduling.
  return state.copyWith({.delayedEffects = state.delayedEffects.pushBack(delayed)});
}

// Uses a card picked in an earlier step, so it reads the pending effect's stored targets and not
// the action. The action isn't even passed in.
EffectExecution scheduleBottomSelectedEndTurnEffect(const GameState& state, const PendingEffect& pending,
                                                    const EffectDefinition& definition) {
  // The first required key points at the earlier selection this effect builds on; without one, its
  // own key is used. With required keys "pick" and "other", only "pick" is read.
  const std::string key =
      definition.requiredSelectionKeys.empty() ? definition.selectionKey : definition.requiredSelectionKeys.front();
  const std::string* stored = pending.storedSelectedTargets.find(key);
  // No stored choice, or a card no longer on the board, ends the effect without error, since there
  // is nothing left to put on the bottom.
  if (!stored || stored->empty() || !findBoardCardByInstanceId(state, *stored)) return effectMarkersAndMiscUnchanged(state);
  return EffectExecution{.state = state.copyWith({.bottomDeckAtEndOfTurnInstanceIds = withId(
                                                      state.bottomDeckAtEndOfTurnInstanceIds, *stored)})};
}

// Schedules in two ways: the bottom-of-deck actions add a card id to a list on the state, while
// the others build a new effect definition and queue it as a delayed ability. Unsupported
// combinations of timing and action succeed without change.
EffectExecution scheduledEffect(const GameState& state, const PendingEffect& pending,
                                const EffectDefinition& definition, const GameAction&) {
  const std::string& sourceId = pending.sourceCard.instanceId;
  // For the end of a battle, bottomSource is the only action handled; any other one is skipped
  // here.
  if (definition.scheduleTiming == EffectScheduleTiming::endOfBattle) {
    if (definition.scheduleAction != EffectScheduleAction::bottomSource) return effectMarkersAndMiscUnchanged(state);
    return EffectExecution{.state = state.copyWith({.bottomDeckAtEndOfBattleInstanceIds = withId(
                                                        state.bottomDeckAtEndOfBattleInstanceIds, sourceId)})};
  }
  if (definition.scheduleTiming != EffectScheduleTiming::endOfTurn) return effectMarkersAndMiscUnchanged(state);
  // Raises the amount to a minimum of 1, so a definition with 0 still schedules one and 3 stays 3.
  // Only the Don and deck-to-Life actions below use it.
  const std::int64_t atLeastOne = definition.amount < 1 ? 1 : definition.amount;
  switch (definition.scheduleAction) {
    // Any target other than the source is turned into the controller's own Characters. Filter and
    // selection settings are copied over, so the choice they describe belongs to the delayed
    // effect.
    case EffectScheduleAction::trashSource:
      return scheduled(state, pending, ":scheduledTrashSource",
                       {.type = EffectType::boardMoveEffect,
                        .target = definition.target == EffectTarget::source ? EffectTarget::source
                                                                            : EffectTarget::ownCharacter,
                        .amount = 0,
                        .filter = definition.filter,
                        .selectionMode = definition.selectionMode,
                        .selectionAmount = definition.selectionAmount,
                        .boardMoveKind = EffectBoardMoveKind::trash});
    // Only the id is noted; whether the source is on the board isn't checked at this point.
    case EffectScheduleAction::bottomSource:
      return EffectExecution{.state = state.copyWith({.bottomDeckAtEndOfTurnInstanceIds = withId(
                                                          state.bottomDeckAtEndOfTurnInstanceIds, sourceId)})};
    case EffectScheduleAction::bottomSelected: return scheduleBottomSelectedEndTurnEffect(state, pending, definition);
    // Always concerns exactly the source card, so the definition's target, filter and selection
    // settings are left out on purpose of the fixed values here.
    case EffectScheduleAction::returnSourceToHand:
      return scheduled(state, pending, ":scheduledReturnSourceToHand",
                       {.type = EffectType::boardMoveEffect,
                        .target = EffectTarget::source,
                        .amount = 0,
                        .selectionMode = EffectSelectionMode::exact,
                        .selectionAmount = 1,
                        .boardMoveKind = EffectBoardMoveKind::returnToHand});
    // Keeps the definition's target and filter, so in spite of the action's name it isn't limited
    // to the source card.
    case EffectScheduleAction::setSourceActive:
      return scheduled(state, pending, ":scheduledSetSourceActive",
                       {.type = EffectType::cardStateEffect,
                        .target = definition.target,
                        .amount = 0,
                        .filter = definition.filter,
                        .selectionMode = definition.selectionMode,
                        .selectionAmount = definition.selectionAmount,
                        .cardStateAction = EffectCardStateAction::setActive,
                        .cardStateSubject = EffectCardStateSubject::character});
    // The number of Don is carried by amount, while selectionAmount stays at 1. The state fields
    // limit the effect to the owner's rested Don, which it turns active.
    case EffectScheduleAction::setDonActive:
      return scheduled(state, pending, ":scheduledSetDonActive",
                       {.type = EffectType::donEffect,
                        .target = EffectTarget::none,
                        .amount = atLeastOne,
                        .selectionMode = EffectSelectionMode::upTo,
                        .selectionAmount = 1,
                        .donAction = EffectDonAction::setActive,
                        .donPlayer = EffectDonPlayer::owner,
                        .donSourceState = EffectDonState::rested,
                        .donDestinationState = EffectDonState::active});
    // Takes from the top of the deck and adds to the top of Life face down. The count is in
    // amount; selectionAmount is fixed at 1 whatever the definition says.
    case EffectScheduleAction::addTopDeckToLife:
      return scheduled(state, pending, ":scheduledAddTopDeckToLife",
                       {.type = EffectType::zoneMoveEffect,
                        .target = EffectTarget::ownLife,
                        .amount = atLeastOne,
                        .selectionMode = definition.selectionMode,
                        .selectionAmount = 1,
                        .zoneMoveSource = EffectZoneMoveSource::deckTop,
                        .zoneMoveDestination = EffectZoneMoveDestination::topLife,
                        .zoneMoveFaceUp = false});
    // No fixed count is scheduled: amount is 0 and the amount mode refers to the opponent's cost
    // area instead.
    case EffectScheduleAction::returnDonToMatchOpponent:
      return scheduled(state, pending, ":scheduledReturnDonToMatchOpponent",
                       {.type = EffectType::donEffect,
                        .target = EffectTarget::none,
                        .amount = 0,
                        .selectionMode = EffectSelectionMode::exact,
                        .selectionAmount = 1,
                        .donAction = EffectDonAction::returnToDeck,
                        .donAmountMode = EffectDonAmountMode::matchOpponentCostArea});
    case EffectScheduleAction::none: return effectMarkersAndMiscUnchanged(state);
  }
  return effectMarkersAndMiscUnchanged(state);
}

// ---- Turns and the end of the game -------------------------------------------------

EffectExecution takeExtraTurnEffect(const GameState& state, const PendingEffect& pending, const EffectDefinition&,
                                    const GameAction&) {
  const std::string& controller = pending.ownerPlayerId;
  // Each resolution adds an entry, duplicates included, so two such effects queue two extra turns.
  // This is why withId isn't used for this list.
  return EffectExecution{
      .state = state.copyWith({.extraTurnPlayerIds = state.extraTurnPlayerIds.pushBack(controller),
                               .eventLog = appendLog(state.eventLog,
                                                     displayName(state, controller) + " will take an extra turn.")})};
}

// The dispatcher passes the pending effect's owner as the winner, and no other condition is
// checked before the match ends.
GameState winGameByEffect(const GameState& state, const std::string& winnerPlayerId) {
  // Ends the match as any other end does: the cards its pending effects hold go back first.
  return finishMatch(state, winnerPlayerId, "A player wins by card effect.");
}

EffectExecution nextPlayCostReductionEffect(const GameState& state, const PendingEffect& pending,
                                            const EffectDefinition& definition, const GameAction&) {
  return EffectExecution{.state = withNextPlayCostReduction(state, pending, definition)};
}

// Sets the controller's Leader active again, in exchange for a limit on its attacks against
// Characters until the turn ends. Both changes are made together, and only if the Leader has
// battled a Character this turn.
EffectExecution setLeaderActiveAfterCharacterBattleThisTurnEffect(const GameState& state,
                                                                  const PendingEffect& pending,
                                                                  const EffectDefinition& definition,
                                                                  const GameAction&) {
  const std::string& controller = pending.ownerPlayerId;
  const GamePlayer* player = findPlayer(state, controller);
  if (!player) return effectMarkersAndMiscUnchanged(state);
  const std::string& leaderId = player->leader.card.instanceId;
  // The condition is read from the ids recorded for this turn. If it isn't met the effect does
  // nothing, and no restriction is added either.
  if (!containsId(state.leaderBattledCharacterThisTurnInstanceIds, leaderId)) return effectMarkersAndMiscUnchanged(state);
  GameState next = state.copyWith({.players = replacePlayer(
                                       state.players,
                                       player->copyWith({.leader = player->leader.copyWith({.rested = false})}))});
  // The amount serves as the base cost limit: 5 gives 5, while 0 or less gives the default of 7.
  // The Leader is recorded as the source, not the card whose effect is resolving, and the
  // restriction expires with the active player's turn.
  const LeaderCharacterAttackRestriction restriction{
      .playerId = controller,
      .sourceInstanceId = leaderId,
      .maxBaseCost = definition.amount > 0 ? definition.amount : 7,
      .expiresAtEndOfTurnPlayerId = state.activePlayerId.value_or(controller),
  };
  const auto& existing = next.leaderCharacterAttackRestrictions;
  // The cost limit isn't part of the comparison. If this Leader already has a restriction with
  // limit 7 and the same expiry, a new one with limit 5 is not added and 7 stays.
  const bool known = std::any_of(existing.begin(), existing.end(), [&](const LeaderCharacterAttackRestriction& r) {
    return r.playerId == restriction.playerId && r.sourceInstanceId == restriction.sourceInstanceId &&
           r.expiresAtEndOfTurnPlayerId == restriction.expiresAtEndOfTurnPlayerId;
  });
  // The reference into next is still valid on the right-hand side, because the new state is built
  // in full before it is assigned.
  if (!known) next = next.copyWith({.leaderCharacterAttackRestrictions = existing.pushBack(restriction)});
  return EffectExecution{.state = next.copyWith(
                             {.eventLog = appendLog(next.eventLog,
                                                    displayName(state, controller) +
                                                        " sets their Leader active after battling a Character.")})};
}

// ---- Own Characters ----------------------------------------------------------------

EffectExecution koOwnCharactersForLeaderPowerEffect(const GameState& state, const PendingEffect& pending,
                                                    const EffectDefinition& definition, const GameAction& action) {
  // Several picks arrive under keys that start with the selection key, so with "ko" both "ko" and
  // "ko2" are collected. Any other key sharing that start is collected too, which matters when
  // naming keys.
  std::vector<std::string> ids;
  for (const auto& [key, value] : action.selectedTargets) {
    if (key.rfind(definition.selectionKey, 0) == 0 && !value.empty()) ids.push_back(value);
  }
  // Choosing no Character is accepted and gives no bonus.
  if (ids.empty()) return effectMarkersAndMiscUnchanged(state);
  // A card named twice would be counted twice for the Leader's power and moved twice.
  if (containsDuplicateIds(ImmutableList<std::string>(ids))) return effectMarkersAndMiscFailure(state, "Choose distinct Characters.");
  const std::string& controller = pending.ownerPlayerId;
  const GamePlayer* player = findPlayer(state, controller);
  if (!player) return effectMarkersAndMiscFailure(state, "Choose your Character.");
  // All picks are checked against the starting state before any card moves, so one illegal pick
  // refuses the whole answer. Copies are kept because the moves that follow produce new states.
  std::vector<BoardCard> chosen;
  for (const auto& id : ids) {
    const auto character =
        std::find_if(player->characters.begin(), player->characters.end(),
                     [&](const BoardCard& card) { return card.card.instanceId == id; });
    if (character == player->characters.end() ||
        !boardMatchesFilter(state, *character, definition.filter, action, controller,
                            pending.sourceCard.instanceId)) {
      return effectMarkersAndMiscFailure(state, "Choose your Character.");
    }
    chosen.push_back(*character);
  }
  GameState current = state;
  // Each move starts from the result of the one before; using the input state would keep only the
  // last move. If one fails, the input state is returned and the earlier moves are dropped.
  for (const auto& character : chosen) {
    // The knockout flag marks this as a K.O., unlike the plain trashing in
    // trashAllOwnCharactersEffect.
    auto moved = applyCardZoneMove(current, character.card, CardZoneMoveDestination::trash, controller,
                                   CardZoneMoveSource::fieldCharacter,
                                   {.effectOwnerPlayerId = controller, .knockout = true});
    if (moved.error) return effectMarkersAndMiscFailure(state, *moved.error);
    current = std::move(moved.state);
  }
  if (definition.amount != 0) {
    // Three Characters at 1000 each give 3000. The count is cast so that the product stays signed
    // and a negative amount lowers power. It counts the cards chosen, not those later found in the
    // trash.
    const std::int64_t bonus = static_cast<std::int64_t>(chosen.size()) * definition.amount;
    // The player has to be read again from the current state. Writing back the one found before
    // the moves would put the trashed Characters on the field again.
    const GamePlayer& owner = current.playerById(controller);
    current = current.copyWith({.players = replacePlayer(
                                    current.players,
                                    owner.copyWith({.leader = owner.leader.copyWith(
                                                        {.powerModifierThisTurn =
                                                             owner.leader.powerModifierThisTurn + bonus})}))});
  }
  return EffectExecution{.state = std::move(current)};
}

EffectExecution trashAllOwnCharactersEffect(const GameState& state, const PendingEffect& pending,
                                            const EffectDefinition&, const GameAction&) {
  const std::string& controller = pending.ownerPlayerId;
  const GamePlayer* player = findPlayer(state, controller);
  if (!player) return effectMarkersAndMiscUnchanged(state);
  // The ids are collected first, as the loop works through changing states and must not depend on
  // a list that shrinks with each move.
  std::vector<std::string> ids;
  for (const auto& character : player->characters) ids.push_back(character.card.instanceId);
  GameState current = state;
  for (const auto& id : ids) {
    // Looked up again each time, because an earlier move may have changed this card or taken it
    // off the board; a card that is gone is skipped. The Leader is excluded explicitly, since the
    // lookup covers more than the Characters.
    const auto character = ownedBoardCard(current.playerById(controller), id);
    if (!character || character->card.instanceId == current.playerById(controller).leader.card.instanceId) continue;
    // Trashed without the knockout flag, so the move isn't marked as a K.O.
    auto moved = applyCardZoneMove(current, character->card, CardZoneMoveDestination::trash, controller,
                                   CardZoneMoveSource::fieldCharacter, {.effectOwnerPlayerId = controller});
    if (moved.error) return effectMarkersAndMiscFailure(current, *moved.error);
    current = std::move(moved.state);
  }
  return EffectExecution{.state = std::move(current)};
}

EffectExecution returnSourceToBottomIfFewBigCharactersEffect(const GameState& state, const PendingEffect& pending,
                                                             const EffectDefinition&, const GameAction&) {
  const std::string& controller = pending.ownerPlayerId;
  const GamePlayer* player = findPlayer(state, controller);
  if (!player) return effectMarkersAndMiscUnchanged(state);
  // Counts Characters whose effective cost is 5 or more, with continuous effects included rather
  // than the printed cost. The source counts itself if it qualifies.
  const auto big = std::count_if(player->characters.begin(), player->characters.end(), [&](const BoardCard& card) {
    return ContinuousEffects::effectiveBoardCost(state, card) > 4;
  });
  // With five such Characters the source stays; with four it goes to the bottom of the deck.
  if (big >= 5) return effectMarkersAndMiscUnchanged(state);
  // Only the controller's Characters are searched, so a source that has left the field, or isn't a
  // Character, leaves the state unchanged.
  const auto source = std::find_if(player->characters.begin(), player->characters.end(), [&](const BoardCard& card) {
    return card.card.instanceId == pending.sourceCard.instanceId;
  });
  if (source == player->characters.end()) return effectMarkersAndMiscUnchanged(state);
  auto moved = applyCardZoneMove(state, source->card, CardZoneMoveDestination::bottomDeck, controller,
                                 CardZoneMoveSource::fieldCharacter, {.effectOwnerPlayerId = controller});
  if (moved.error) return effectMarkersAndMiscFailure(state, *moved.error);
  return EffectExecution{.state = std::move(moved.state)};
}

EffectExecution redirectAttackTargetEffect(const GameState& state, const PendingEffect& pending,
                                           const EffectDefinition& definition, const GameAction& action) {
  // This check comes first because the combat is dereferenced further down.
  if (!state.combat) return effectMarkersAndMiscFailure(state, "There is no attack to redirect.");
  const std::string message = "Choose a valid attack target.";
  // Borrowed only to reuse the shared target selection. The power action, the amount of 0 and the
  // turn duration fill out the descriptor, and no power changes because nothing here applies it.
  // One message serves all refusals, so the player sees the same text whichever check fails.
  const BoardEffectDescriptor descriptor{.action = BoardEffectAction::modifyPower,
                                         .target = definition.target,
                                         .selectionKey = definition.selectionKey,
                                         .filter = definition.filter,
                                         .selectionMode = definition.selectionMode,
                                         .promptMessage = message,
                                         .notOnFieldMessage = message,
                                         .illegalTargetMessage = message,
                                         .mismatchMessage = message,
                                         .amount = 0,
                                         .duration = EffectPowerDuration::turn,
                                         .selectionAmount = 1};
  const auto selection = selectBoardEffectTargets(state, pending, descriptor, action);
  if (selection.error) return effectMarkersAndMiscFailure(state, *selection.error);
  // The size is tested before front() is used. Exactly one target is needed even if the selection
  // mode would allow none, and it must belong to the defending player and not be a stage.
  if (selection.targets.size() != 1 || selection.targets.front().playerId != state.combat->defenderPlayerId ||
      selection.targets.front().isStage) {
    return effectMarkersAndMiscFailure(state, message);
  }
  const BoardLocation& target = selection.targets.front();
  // The id and the Leader flag must change together, or the combat would describe a target of the
  // wrong kind. The other combat fields are carried over by the copy.
  return EffectExecution{.state = state.copyWith({.combat = state.combat->copyWith(
                                                      {.targetInstanceId = target.instanceId,
                                                       .targetIsLeader = target.isLeader})})};
}

}  // namespace zelk::engine::detail
