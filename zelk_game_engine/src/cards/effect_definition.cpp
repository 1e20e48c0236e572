/*
 * Builds an effect definition from a plain set of fields and answers two questions about effects
 * that move cards off the board. The constructor settles one fallback, for the modifier duration;
 * the two tests then read only the type and the kind of board move.
 */
#include "cards/effect_definition.h"

namespace zelk::engine {

// Copies field by field and leaves the argument unchanged. modifierDuration falls back to
// powerDuration when it is not given, so later readers need not repeat that choice; a given one
// wins even if the two differ. The fallback reads from fields and not from the member, so it does
// not depend on the order in which members are initialized. A new field needs its own line here,
// or its value would not reach the definition.
EffectDefinition::EffectDefinition(const EffectDefinitionFields& fields)
    : type(fields.type),
      target(fields.target),
      amount(fields.amount),
      keyword(fields.keyword),
      filter(fields.filter),
      selectionKey(fields.selectionKey),
      selectionMode(fields.selectionMode),
      asRested(fields.asRested),
      requiresDonSelection(fields.requiresDonSelection),
      exactOrEmptySelection(fields.exactOrEmptySelection),
      revealSelectedLookedCards(fields.revealSelectedLookedCards),
      selectedDestination(fields.selectedDestination),
      remainingDestination(fields.remainingDestination),
      resolutionStep(fields.resolutionStep),
      powerDuration(fields.powerDuration),
      modifierDuration(fields.modifierDuration.value_or(fields.powerDuration)),
      modifierKind(fields.modifierKind),
      modifierOperation(fields.modifierOperation),
      modifierValueSource(fields.modifierValueSource),
      conditions(fields.conditions),
      reusePreviousSelection(fields.reusePreviousSelection),
      requiredSelectionKeys(fields.requiredSelectionKeys),
      requiredSelectionCardTypes(fields.requiredSelectionCardTypes),
      lookUpTo(fields.lookUpTo),
      selectionAmount(fields.selectionAmount),
      distinctCardNames(fields.distinctCardNames),
      choiceOptions(fields.choiceOptions),
      lifeSelection(fields.lifeSelection),
      choiceResolver(fields.choiceResolver),
      replacementCauses(fields.replacementCauses),
      replacementAction(fields.replacementAction),
      replacementMandatory(fields.replacementMandatory),
      replacementCostFilter(fields.replacementCostFilter),
      scheduleTiming(fields.scheduleTiming),
      scheduleAction(fields.scheduleAction),
      restrictionAction(fields.restrictionAction),
      restrictionCause(fields.restrictionCause),
      restrictionDuration(fields.restrictionDuration),
      restrictionSourceFilter(fields.restrictionSourceFilter),
      boardMoveKind(fields.boardMoveKind),
      boardMoveLifeFaceUp(fields.boardMoveLifeFaceUp),
      cardStateAction(fields.cardStateAction),
      cardStateSubject(fields.cardStateSubject),
      zoneMoveSource(fields.zoneMoveSource),
      zoneMoveDestination(fields.zoneMoveDestination),
      zoneMoveFaceUp(fields.zoneMoveFaceUp),
      zoneMoveSourceFaceUpOnly(fields.zoneMoveSourceFaceUpOnly),
      zoneMoveCardType(fields.zoneMoveCardType),
      zoneMoveAmountMode(fields.zoneMoveAmountMode),
      playSource(fields.playSource),
      playCardType(fields.playCardType),
      playAction(fields.playAction),
      donAction(fields.donAction),
      donPlayer(fields.donPlayer),
      donSourceState(fields.donSourceState),
      donDestinationState(fields.donDestinationState),
      donAmountMode(fields.donAmountMode) {}

// Excludes knockouts and moves of kind none. Any kind added later counts as leaving the field
// unless it is excluded here too.
bool EffectDefinition::isLeaveFieldRemoval() const {
  return type == EffectType::boardMoveEffect && boardMoveKind != EffectBoardMoveKind::none &&
         boardMoveKind != EffectBoardMoveKind::ko;
}

// Wider than isLeaveFieldRemoval, since the kind is not looked at: a board move of kind ko is true
// here and false there.
bool EffectDefinition::isBoardRemoval() const { return type == EffectType::boardMoveEffect; }

}  // namespace zelk::engine
