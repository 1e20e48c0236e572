/*
 * Turns one effect definition into a plan and runs it, for each effect of a pending step in turn.
 * executeEffects checks the submitted action, then threads the state through the effects;
 * executeEngineEffectPlan asks EngineEffectPlan::from for a plan and passes it to the special,
 * board, card move or deck selection executor. Continuous plans change nothing here, while noOp
 * plans may still act through their selection key. The executors come in as a table, which
 * engineEffectPlanExecutors builds once. States are values: each step returns a new one, and the
 * order of effects matters because later ones see what earlier ones did.
 */
#include "engine/engine_effect_plan.h"
#include "engine/engine_rule_tally.h"

#include <utility>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

using Special = SpecialEffectAction;

EngineEffectPlan special(const EffectDefinition& effect, Special action) {
  return {effect, SpecialEffectPlan{action}};
}

// Carries no descriptor because executeEngineEffectPlan returns the state untouched for it,
// without looking at the selection key.
EngineEffectPlan continuous(const EffectDefinition& effect) { return {effect, ContinuousEffectPlan{}}; }

// The descriptor is taken by value and moved in, so the plan owns it. Executors receive a
// reference into the plan, which stays valid while the local plan in executeEngineEffectPlan
// lives.
EngineEffectPlan board(const EffectDefinition& effect, BoardEffectDescriptor descriptor) {
  return {effect, BoardEffectPlan{std::move(descriptor)}};
}

EngineEffectPlan cardMovement(const EffectDefinition& effect, CardMoveDescriptor descriptor) {
  return {effect, CardMovementPlan{std::move(descriptor)}};
}

EngineEffectPlan deckSelection(const EffectDefinition& effect, DeckSelectionDescriptor descriptor) {
  return {effect, DeckSelectionPlan{std::move(descriptor)}};
}

// The special action named like the effect type, for the types that run one executor each.
std::optional<Special> sameNamedAction(EffectType type) {
  // A type missing from this list raises no error: it yields nullopt, and EngineEffectPlan::from
  // then treats it as a passive marker. Actions such as preventRefreshCardOrDon are absent because
  // the plan functions below choose them from the effect's fields, not from its type alone.
  switch (type) {
// One name fills both the case label and the result, so a name that exists in only one of the two
// enums fails to compile.
#define ZELK_SAME(name) \
  case EffectType::name: return Special::name;
    ZELK_SAME(playOrAddLifeFromZone)
    ZELK_SAME(playCharacterPairFromTrash)
    ZELK_SAME(trashFromHand)
    ZELK_SAME(trashAllCardsFromHand)
    ZELK_SAME(revealRandomCardsFromHand)
    ZELK_SAME(revealHandThenPlayOneAndRestOtherIfCheap)
    ZELK_SAME(lookAtOpponentTopDeckCards)
    ZELK_SAME(revealOpponentTopDeckAndCompareCost)
    ZELK_SAME(drawUntilHandCount)
    ZELK_SAME(lookAllLifeAndReorder)
    ZELK_SAME(lookAllLifeMoveOneToTopDeckAndReorderRest)
    ZELK_SAME(lookAtTopLifeAndPlaceTopOrBottom)
    ZELK_SAME(revealTopLifeAndPlayIfMatches)
    ZELK_SAME(revealTopLifeAndGivePowerToSource)
    ZELK_SAME(winGame)
    ZELK_SAME(shuffleDeck)
    ZELK_SAME(revealTopDeckAndSetMatchFlag)
    ZELK_SAME(revealTopDeckAndGivePowerToSource)
    ZELK_SAME(returnHandToDeckAndDrawSameCount)
    ZELK_SAME(setLifeCardsFaceUp)
    ZELK_SAME(preventBlockersThisBattle)
    ZELK_SAME(preventBlockersWhenAttackingThisTurn)
    ZELK_SAME(scheduledEffect)
    ZELK_SAME(trashHandUntilCount)
    ZELK_SAME(opponentMayTrashTopLifeOrGivePower)
    ZELK_SAME(takeExtraTurn)
    ZELK_SAME(setLeaderActiveAfterCharacterBattleThisTurn)
    ZELK_SAME(negateOpponentCharacterEffectThisTurn)
    ZELK_SAME(negateSourceEffectsThisTurn)
    ZELK_SAME(negateOpponentOnPlayEffects)
    ZELK_SAME(chooseKeyword)
    ZELK_SAME(returnSourceToBottomIfFewBigCharacters)
    ZELK_SAME(koOwnCharactersForLeaderPower)
    ZELK_SAME(drawCardsEqualToLastTrashedByEffect)
    ZELK_SAME(drawAndTrashCardsForEachMatchingOwnCharacter)
    ZELK_SAME(redirectAttackTarget)
    ZELK_SAME(dealOpponentDamage)
    ZELK_SAME(takeDamage)
    ZELK_SAME(noOp)
#undef ZELK_SAME
    default: return std::nullopt;
  }
}

}  // namespace

// Passive does not mean that nothing can happen: the noOp action leads to executeNoOpEffectPlan,
// which still acts on the selection keys it knows. Use a continuous plan when the key must be
// ignored.
EngineEffectPlan passiveMarkerPlan(const EffectDefinition& effect) { return special(effect, Special::noOp); }

// The first matching test wins, from the most specific form to the least. A restriction that none
// of them claims needs no work at this point and becomes a passive marker.
EngineEffectPlan restrictionEffectPlan(const EffectDefinition& effect) {
  // Comes first because the choice may fall on a card or a DON!! card, while a board descriptor
  // covers only Leaders, Characters and Stages.
  if (restrictionEffectUsesCardOrDonRefreshChoice(effect)) return special(effect, Special::preventRefreshCardOrDon);
  if (restrictionBoardAction(effect)) return board(effect, restrictionBoardEffect(effect));
  if (restrictionEffectRequiresExecution(effect)) return special(effect, Special::restrictionEffect);
  return passiveMarkerPlan(effect);
}

// The order of the tests decides the plan. What is left at the end is treated as a modifier on
// chosen board cards, so a new kind that does not work that way needs its own branch before the
// last line.
EngineEffectPlan modifierEffectPlan(const EffectDefinition& effect) {
  if (effect.modifierKind == EffectModifierKind::counter) return continuous(effect);
  // Stands before the own-hand cost test, so an effect that fits both is handled as a next-play
  // reduction and is not left continuous.
  if (ContinuousEffects::modifierIsNextPlayCostReduction(effect)) return special(effect, Special::nextPlayCostReduction);
  // Cards in hand are not board targets, so this must not reach the board plan below. Only the add
  // operation is continuous; a cost modifier on the own hand with another operation goes on to the
  // tests below.
  if (effect.modifierKind == EffectModifierKind::cost && effect.target == EffectTarget::ownHand &&
      effect.modifierOperation == EffectModifierOperation::add) {
    return continuous(effect);
  }
  if (effect.modifierKind == EffectModifierKind::basePower) return special(effect, modifierBasePowerAction(effect));
  return board(effect, modifierBoardEffect(effect));
}

// The mixed choice between board cards and DON!! cards is tested before the action, because the
// board descriptors built in the switch cannot hold a DON!! card.
EngineEffectPlan cardStateEffectPlan(const EffectDefinition& effect) {
  if (cardStateEffectUsesBoardOrDonChoice(effect)) return special(effect, Special::cardStateEffect);
  switch (effect.cardStateAction) {
    case EffectCardStateAction::setActive: return board(effect, setActiveBoardEffect(effect));
    case EffectCardStateAction::rest: return board(effect, restBoardEffect(effect));
    case EffectCardStateAction::none: return passiveMarkerPlan(effect);
  }
  // Reached only if the action holds a value outside the listed cases; it gives the same plan as
  // none.
  return passiveMarkerPlan(effect);
}

// Broad targets such as ownCard count too, since a Stage is one of the cards they may pick. A new
// target that can include a Stage has to be added here: the default is false, which would let it
// into the K.O. board plan or the card move plan.
bool boardMoveTargetCanIncludeStage(EffectTarget target) {
  switch (target) {
    case EffectTarget::ownStage:
    case EffectTarget::opponentStage:
    case EffectTarget::ownCard:
    case EffectTarget::opponentCard:
    case EffectTarget::opponentCharacterOrStage:
    case EffectTarget::opponentLeaderCharacterOrStage: return true;
    default: return false;
  }
}

namespace {

// A source target says nothing about the kind of card, so the zone the pending effect came from
// has to show whether it is a Stage.
bool sourceOnStage(const PendingEffect& pending, const EffectDefinition& effect) {
  return effect.target == EffectTarget::source && pending.sourceZone == "stage";
}

}  // namespace

// For example, a K.O. aimed at opponentCharacterOrStage gives false here.
// boardMoveCanUseCardMovePlan refuses every K.O. as well, so that effect ends up with the special
// boardMoveEffect action.
bool boardMoveCanUseKoBoardPlan(const PendingEffect& pending, const EffectDefinition& effect) {
  return effect.boardMoveKind == EffectBoardMoveKind::ko && !boardMoveTargetCanIncludeStage(effect.target) &&
         !sourceOnStage(pending, effect);
}

// Accepts only moves in which particular cards are chosen. Moves of all targets, and moves that
// may touch a Stage, are left to the special boardMoveEffect action.
bool boardMoveCanUseCardMovePlan(const PendingEffect& pending, const EffectDefinition& effect) {
  switch (effect.boardMoveKind) {
    // These kinds never become card moves, whatever their target or selection mode. A K.O. is
    // listed so that one refused by the K.O. board plan does not turn into an ordinary move.
    case EffectBoardMoveKind::none:
    case EffectBoardMoveKind::ko:
    case EffectBoardMoveKind::topLife: return false;
    default: break;
  }
  return effect.selectionMode != EffectSelectionMode::all && !boardMoveTargetsAll(effect) &&
         !boardMoveTargetCanIncludeStage(effect.target) && !sourceOnStage(pending, effect);
}

// Tries the two narrow plans first and falls back on the special action, which therefore has to
// cope with every board move they refuse.
EngineEffectPlan boardMoveEffectPlan(const PendingEffect& pending, const EffectDefinition& effect) {
  if (effect.boardMoveKind == EffectBoardMoveKind::ko && boardMoveCanUseKoBoardPlan(pending, effect)) {
    return board(effect, koBoardEffect(effect));
  }
  if (boardMoveCanUseCardMovePlan(pending, effect)) return cardMovement(effect, boardMoveCardMove(effect));
  return special(effect, Special::boardMoveEffect);
}

// Only board moves need the pending effect, to see whether the source is a Stage; the other plans
// follow from the definition alone. Types with their own mapping are handled in the switch, the
// rest go through sameNamedAction, and an unknown type becomes a passive marker instead of an
// error.
EngineEffectPlan EngineEffectPlan::from(const PendingEffect& pending, const EffectDefinition& effect) {
  switch (effect.type) {
    case EffectType::chooseOne:
    case EffectType::chooseCost: return special(effect, Special::chooseOne);
    case EffectType::drawCards: return special(effect, Special::drawCards);
    case EffectType::modifierEffect: return modifierEffectPlan(effect);
    case EffectType::cardStateEffect: return cardStateEffectPlan(effect);
    case EffectType::donEffect: return special(effect, Special::donEffect);
    case EffectType::zoneMoveEffect: return special(effect, Special::zoneMoveEffect);
    case EffectType::playFromZoneEffect:
      // Activating a [Main] effect is tested before the zone, so such an effect never becomes a
      // deck selection or a move, even when it would also pass the deck test.
      if (playFromZoneActivatesMain(effect)) return special(effect, Special::activateEventMain);
      if (playFromZonePlaysFromDeck(effect)) return deckSelection(effect, playFromDeckSelection(effect));
      return cardMovement(effect, playFromZoneMove(effect));
    case EffectType::lookAtTopDeckCardsAndMoveSelection:
    case EffectType::lookAtTopDeckCardsAndAddSelectionToLife:
      return deckSelection(effect, lookTopDeckSelection(effect));
    case EffectType::searchDeckAndMoveSelection: return deckSelection(effect, searchDeckSelection(effect));
    case EffectType::preventAttackUnlessTrashHand: return board(effect, preventAttackBoardEffect(effect));
    case EffectType::placeLifeAtBottomDeck: return cardMovement(effect, lifeOperationEffect(effect));
    // Nothing is carried out for these when they resolve, unless their selection key is one that
    // executeNoOpEffectPlan knows.
    case EffectType::replacementEffect:
    case EffectType::deckCostLimit: return passiveMarkerPlan(effect);
    case EffectType::restrictionEffect: return restrictionEffectPlan(effect);
    case EffectType::boardMoveEffect: return boardMoveEffectPlan(pending, effect);
    // Continuous, so resolving them leaves the state as it is and the selection key is not read.
    case EffectType::playOwnCharactersRested:
    case EffectType::negateOwnOnPlayEffects:
    case EffectType::negateTargetEffects:
    case EffectType::negateOwnNonMatchingEffects: return continuous(effect);
    default: break;
  }
  if (const auto action = sameNamedAction(effect.type)) return special(effect, *action);
  return passiveMarkerPlan(effect);
}

GameState withNextPlayCostReduction(const GameState& state, const PendingEffect& pending,
                                    const EffectDefinition& effect) {
  // An amount of zero or less counts as 1: 3 stays 3, while 0 and -2 both become 1. The filter is
  // stored with the reduction, next to its owner and source.
  const TemporaryCostReduction reduction{.ownerPlayerId = pending.ownerPlayerId,
                                         .sourceInstanceId = pending.sourceCard.instanceId,
                                         .amount = effect.amount > 0 ? effect.amount : 1,
                                         .filter = effect.filter};
  // Appends without looking for an equal entry, so resolving the same effect twice leaves two
  // reductions in the list.
  return state.copyWith({.temporaryCostReductions = state.temporaryCostReductions.pushBack(reduction)});
}

namespace {

// The executor of one special action, as a plain function the table can hold.
template <std::size_t Index>
EffectExecution specialExecutor(const GameState& state, const PendingEffect& pending, const EffectDefinition& effect,
                                const GameAction& action) {
  // The index is a template argument, so each instantiation is a separate function with its action
  // fixed at compile time and needs no captured data. Index 1, for instance, always runs
  // drawCards.
  return executeSpecialEffectAction(state, pending, specialEffectActionAt(static_cast<int>(Index)), effect, action);
}

template <std::size_t... Index>
void fillSpecialExecutors(EffectPlanExecutors& executors, std::index_sequence<Index...>) {
  ((executors.special[Index] = &specialExecutor<Index>), ...);
}

// Besides the numbered slots, the named members serve the other plan kinds and the selection keys
// of noOp plans. A new member has to be set here before any code calls it.
EffectPlanExecutors makeEngineExecutors() {
  EffectPlanExecutors executors;
  fillSpecialExecutors(executors, std::make_index_sequence<specialEffectActionCount>{});
  executors.board = &executeBoardEffect;
  executors.cardMove = &executeCardMovementEffect;
  executors.setBasePowerMarker = &setBasePowerMarkerEffect;
  executors.givePowerPerSelectedDonToLeaderOrCharacter = &givePowerPerSelectedDonToLeaderOrCharacterEffect;
  executors.trashAllOwnCharacters = &trashAllOwnCharactersEffect;
  // The lambda drops the effect definition, which lookAllLifeAndReorderEffect does not take, so
  // that the call fits the common executor signature.
  executors.lookAllLifeAndReorder = [](const GameState& s, const PendingEffect& p, const EffectDefinition&,
                                       const GameAction& a) { return lookAllLifeAndReorderEffect(s, p, a); };
  return executors;
}

}  // namespace

const EffectPlanExecutors& engineEffectPlanExecutors() {
  // Built on the first call and then shared; C++ makes this initialisation run once even with
  // several threads. The returned reference stays valid for later calls.
  static const EffectPlanExecutors executors = makeEngineExecutors();
  return executors;
}

EffectExecution executeNoOpEffectPlan(const GameState& state, const PendingEffect& pending,
                                      const EffectDefinition& effect, const GameAction& action,
                                      const EffectPlanExecutors& executors) {
  const std::string& key = effect.selectionKey;
  // rfind with position 0 tests only the start of the key, so this is a prefix check. If the
  // payload is missing or empty, the code goes on to the comparisons below; none of them equals a
  // key with this prefix, and the state comes back unchanged.
  if (key.rfind("markConditionMet:", 0) == 0) {
    if (const auto name = markerPayload(key); name && !name->empty()) {
      // The mark goes into the stored selections of the pending effect, under the payload's name,
      // and not into the game state. It is lost unless the caller keeps the returned pending
      // effect.
      return EffectExecution{.state = state,
                             .pendingEffect = pending.copyWith(
                                 {.storedSelectedTargets = pending.storedSelectedTargets.set(*name, "met")})};
    }
  }
  if (key == "setBasePower") return executors.setBasePowerMarker(state, pending, effect, action);
  // The key and the executor have different names; the key is the text that effect definitions
  // must use.
  if (key == "givePowerPerRestedDonToLeaderOrType") {
    return executors.givePowerPerSelectedDonToLeaderOrCharacter(state, pending, effect, action);
  }
  if (key == "trashAllOwnCharacters") return executors.trashAllOwnCharacters(state, pending, effect, action);
  if (key == "lookAllLifeAndReorder") return executors.lookAllLifeAndReorder(state, pending, effect, action);
  if (key == "protectCurrentOwnCharactersFromBattleKoWithTrashHand") {
    return protectCurrentOwnCharactersFromBattleKoWithTrashHandEffect(state, pending);
  }
  if (key == "nextPlayCostReduction") return EffectExecution{withNextPlayCostReduction(state, pending, effect)};
  // An unknown or empty key is accepted silently, which is what lets plain passive markers pass
  // through resolution.
  return EffectExecution{.state = state};
}

EffectExecution executeSpecialEffectPlan(const GameState& state, const PendingEffect& pending,
                                         const EffectDefinition& effect, SpecialEffectAction action,
                                         const GameAction& submitted, const EffectPlanExecutors& executors) {
  // noOp is caught before the table lookup because its selection keys need the executors, and the
  // functions in the table are not given them.
  if (action == Special::noOp) return executeNoOpEffectPlan(state, pending, effect, submitted, executors);
  // Relies on the enum values being the table positions, and there is no bounds check: an action
  // beyond the filled slots must not get here.
  return executors.special[static_cast<std::size_t>(action)](state, pending, effect, submitted);
}

EffectExecution executeEngineEffectPlan(const GameState& state, const PendingEffect& pending,
                                        const EffectDefinition& effect, const GameAction& action,
                                        const EffectPlanExecutors& executors) {
  const EngineEffectPlan plan = EngineEffectPlan::from(pending, effect);
  if (const auto* plan_ = std::get_if<SpecialEffectPlan>(&plan.kind)) {
    return executeSpecialEffectPlan(state, pending, effect, plan_->action, action, executors);
  }
  if (std::holds_alternative<ContinuousEffectPlan>(plan.kind)) return EffectExecution{.state = state};
  if (const auto* deck = std::get_if<DeckSelectionPlan>(&plan.kind)) {
    // The move executor is passed along, so a deck selection uses the same replaceable function as
    // a card movement plan.
    return executeDeckSelectionEffect(state, pending, deck->descriptor, action, executors.cardMove);
  }
  if (const auto* move = std::get_if<CardMovementPlan>(&plan.kind)) {
    return executors.cardMove(state, pending, move->descriptor, action);
  }
  // Board is the one kind left. A new plan kind without a branch above would make std::get throw
  // std::bad_variant_access.
  return executors.board(state, pending, std::get<BoardEffectPlan>(plan.kind).descriptor, action);
}

EffectExecution executeEffects(const GameState& state, const PendingEffect& pending, const GameAction& action,
                               const EffectPlanExecutors& executors) {
  // Checked before anything changes, so a rejected action gives back exactly the state that came
  // in.
  if (const auto error = pendingChoiceActionError(state, pending, action)) {
    return EffectExecution{.state = state, .error = error};
  }
  GameState current = state;
  const bool fromLife = pending.sourceZone == "life";
  // The card leaves Life before any condition or effect is evaluated, so they see Life without it:
  // with three Life cards including the source, they work with two. From here on the card needs a
  // new place, which the last block of this method provides.
  if (fromLife) current = removeLifeCard(current, pending.ownerPlayerId, pending.sourceCard);
  std::optional<PendingEffect> updated;
  // When the ability's conditions fail, no effect runs, but the source card taken from Life is
  // still dealt with below.
  if (pendingAbilityResolutionConditionsMet(current, pending)) {
    for (const auto& effect : effectsForPendingStep(pending)) {
      // An up-to move that already has stored picks skips the condition check. Its earlier picks
      // may have changed what the condition looks at, and checking again could stop the move
      // halfway.
      const bool progressing = progressiveUpToZoneCardMoveEffect(effect) &&
                               !storedMultiCardMoveSelectionIds(pending, effect).empty();
      // Conditions are read from the current state, so the second effect is judged after the first
      // has run. An unmet condition only skips this effect; the later ones still get their turn.
      if (!progressing && !effectConditionsMetWithPendingAbilityCheck(current, pending, effect, false)) continue;
      if (effectSuppressedByGameState(current, pending, effect)) continue;
      EffectExecution executed = executeEngineEffectPlan(current, pending, effect, action, executors);
      // The failing effect's own state is dropped; the one returned holds the work of the effects
      // before it.
      if (executed.error) return EffectExecution{.state = current, .error = executed.error};
      // Placed after the error check, so skipped and refused effects are not counted. An effect
      // that resolves over several calls is counted in each call that runs it.
      noteEffectCarriedOut(effect.type);
      current = std::move(executed.state);
      // Every effect is given the original pending effect, and when several return an updated one,
      // the last replaces the others.
      if (executed.pendingEffect) updated = std::move(executed.pendingEffect);
      // A match an effect has ended changes no more: the effects after it do not run.
      if (current.status == GameStatus::finished) return EffectExecution{.state = std::move(current)};
    }
  }
  // The source card goes to the trash only if nothing else claims it. It is left alone while a
  // pending effect stays open, when a later step can still move it, or when an effect has already
  // put it in a known destination. Without the last check, a card that an effect had just moved
  // elsewhere would be trashed as well.
  if (fromLife && !updated && !lifeTriggerSourceCanMoveOnFutureStep(pending) &&
      !lifeTriggerSourceIsInKnownDestination(current, pending)) {
    current = trashPendingLifeTriggerSource(current, pending);
  }
  return EffectExecution{.state = std::move(current), .pendingEffect = std::move(updated)};
}

}  // namespace zelk::engine::detail
