/*
 * Describes one step of an ability's effect as plain data: closed sets of named values, a record
 * of settings with defaults, and the finished record built from it. Card data fills an
 * EffectDefinitionFields, and the converting constructor of EffectDefinition turns that into a
 * record whose durations are all decided. Conditions, filters and choice options travel inside the
 * step as values, so two steps can be compared member by member. The generated card texts name
 * these settings and enum values by their spelling, so a rename here has to be matched in those
 * texts and in their reader.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cards/ability_condition.h"
#include "cards/card_type.h"
#include "cards/cost_definition.h"
#include "cards/effect_filter.h"
#include "enum_names.h"
#include "immutable_list.h"

namespace zelk::engine {

// The position of an EffectType is never used: the engine dispatches on the value.
ZELK_ENUM(EffectType, chooseOne, chooseCost, drawCards, modifierEffect, cardStateEffect, donEffect, zoneMoveEffect,
          playFromZoneEffect, playOrAddLifeFromZone, trashFromHand, trashAllCardsFromHand, revealRandomCardsFromHand,
          revealHandThenPlayOneAndRestOtherIfCheap, lookAtTopDeckCardsAndMoveSelection,
          lookAtTopDeckCardsAndAddSelectionToLife, lookAtOpponentTopDeckCards, revealOpponentTopDeckAndCompareCost,
          searchDeckAndMoveSelection, drawUntilHandCount, placeLifeAtBottomDeck, lookAllLifeAndReorder,
          lookAllLifeMoveOneToTopDeckAndReorderRest, lookAtTopLifeAndPlaceTopOrBottom, revealTopLifeAndPlayIfMatches,
          revealTopLifeAndGivePowerToSource, playCharacterPairFromTrash, preventAttackUnlessTrashHand, winGame,
          shuffleDeck, revealTopDeckAndSetMatchFlag, revealTopDeckAndGivePowerToSource,
          returnHandToDeckAndDrawSameCount, setLifeCardsFaceUp, preventBlockersThisBattle,
          preventBlockersWhenAttackingThisTurn, replacementEffect, restrictionEffect, boardMoveEffect, takeExtraTurn,
          trashHandUntilCount, opponentMayTrashTopLifeOrGivePower, scheduledEffect,
          setLeaderActiveAfterCharacterBattleThisTurn, negateOpponentCharacterEffectThisTurn,
          negateSourceEffectsThisTurn, negateOwnOnPlayEffects, negateOpponentOnPlayEffects, chooseKeyword,
          playOwnCharactersRested, returnSourceToBottomIfFewBigCharacters, koOwnCharactersForLeaderPower,
          deckCostLimit, drawCardsEqualToLastTrashedByEffect, drawAndTrashCardsForEachMatchingOwnCharacter,
          negateTargetEffects, negateOwnNonMatchingEffects, dealOpponentDamage, noOp, redirectAttackTarget,
          takeDamage);

// Card texts state a target by its name, as in `target=ownLeader`, and the reader rejects a name
// that is not listed here. `none` is the default, so a step that says nothing about its target
// carries `none` rather than a guess.
ZELK_ENUM(EffectTarget, none, source, ownLeader, ownCharacter, ownLeaderOrCharacter, ownCard, opponentLeader,
          opponentCharacter, opponentBattleTargetCharacter, opponentCharacterOrStage, opponentLeaderCharacterOrStage,
          opponentLeaderOrCharacter, opponentCard, donOwnerLeaderOrCharacter, anyCharacter, allCharacters,
          allOwnCharacters, allOpponentCharacters, ownHand, opponentHand, ownTrash, opponentTrash, ownLife,
          opponentLife, ownOrOpponentLife, ownStage, opponentStage);
ZELK_ENUM(EffectSelectionMode, exact, upTo, all);
ZELK_ENUM(EffectCardDestination, none, hand, trash, topDeck, bottomDeck, field, life);
// Serves two settings, `powerDuration` and `modifierDuration`. A value added here becomes legal
// for both.
ZELK_ENUM(EffectPowerDuration, turn, battle, untilNextTurnStart, untilNextTurnEnd, untilOpponentNextTurnEnd);
ZELK_ENUM(EffectModifierKind, none, power, basePower, cost, counter, keyword);
ZELK_ENUM(EffectModifierOperation, none, add, set, setToZero, swap, matchSource, matchTarget, matchOpponentLeader,
          perCount);
// `fixed` is the default source. The other values name a number that depends on the state of play,
// so it cannot be written into the card data.
ZELK_ENUM(EffectModifierValueSource, fixed, lastTrashedCount, restedDonCount, eventsInTrashCount, targetPower,
          attackerPower, opponentLeaderPower);
// The underscore is needed because `auto` is a reserved word in C++.
ZELK_ENUM(EffectChoiceResolver, auto_, owner, targetOwner, opponent);
ZELK_ENUM(EffectReplacementCause, battleKo, effectKo, leaveField, opponentEffectRemoval);
ZELK_ENUM(EffectReplacementAction, none, trashHand, trashSource, koSource, restSource, restSourceAndTrashHand,
          restOwnCards, restOwnCharacter, restOwnLeader, restOwnStage, restOwnLeaderOrStage, restActiveDon, returnDon,
          trashTopLife, trashLife, topLifeToHand, topLifeFaceUp, topLifeFaceDown, trashBottomDeck, powerModifier,
          sourcePowerModifier, leaderPowerModifier, bottomOwnCharacter, restOpponentCharacter, returnSourceToHand);
ZELK_ENUM(EffectScheduleTiming, none, endOfTurn, endOfBattle);
ZELK_ENUM(EffectScheduleAction, none, trashSource, bottomSource, bottomSelected, returnSourceToHand, setSourceActive,
          setDonActive, addTopDeckToLife, returnDonToMatchOpponent);
ZELK_ENUM(EffectRestrictionAction, none, attack, attackLeader, blockerActivation, rest, refreshActive, ko, battleKo,
          effectKo, removal, ownLifeToHand, donActiveByCharacterEffect, characterPlayFromHandByEffects, playByEffects,
          drawByOwnEffect);
ZELK_ENUM(EffectRestrictionCause, none, any, battle, effect, opponentEffect, opponentLeaderOrCharacterEffect, attacker);
// `static_` ends in an underscore because `static` is a reserved word. Unlike the power durations
// this set has a `none`, so a step without a restriction can say so.
ZELK_ENUM(EffectRestrictionDuration, none, static_, battle, turn, untilNextTurn, untilOpponentNextTurnEnd,
          untilNextRefresh);
// `ko` stands apart from the four ways of leaving the field that isLeaveFieldRemoval counts;
// isBoardRemoval takes in all five. A new kind has to be placed in one or both of those tests.
ZELK_ENUM(EffectBoardMoveKind, none, ko, trash, returnToHand, bottomDeck, topLife);
ZELK_ENUM(EffectCardStateAction, none, rest, setActive);
ZELK_ENUM(EffectCardStateSubject, none, character, card, characterOrDon);
ZELK_ENUM(EffectZoneMoveSource, none, hand, trash, handOrTrash, life, deckTop, pendingSource);
ZELK_ENUM(EffectZoneMoveDestination, none, hand, trash, topDeck, bottomDeck, topOrBottomDeck, topLife);
// There is no `none` here: the default `any` already puts no limit on the card's type.
ZELK_ENUM(EffectZoneMoveCardType, any, character);
ZELK_ENUM(EffectZoneMoveAmountMode, fixed, untilSourceCount);
ZELK_ENUM(EffectPlaySource, none, hand, trash, deck, handOrTrash, pendingSource);
ZELK_ENUM(EffectPlayCardType, none, character, card, event);
ZELK_ENUM(EffectPlayAction, none, playToField, activateMain);
ZELK_ENUM(EffectDonAction, none, addFromDeck, setActive, rest, attach, attachToEachTarget, moveAttached, returnToDeck);
ZELK_ENUM(EffectDonPlayer, owner, opponent, targetOwner);
// Used for both ends of a DON!! step, the state looked for and the state left behind. `any` is the
// default at both ends.
ZELK_ENUM(EffectDonState, any, active, rested);
ZELK_ENUM(EffectDonAmountMode, fixed, matchOpponentCostArea);

// One option of a chooseOne or chooseCost step: the id stored as the player's choice
// and the text shown.
struct EffectChoiceOption {
  // In a card text an option is written `id:label` and cut at the first colon, so an id cannot
  // hold a colon while a label can.
  std::string id;
  std::string label;

  // Compares the label as well as the id, so two options with the same id but different wording
  // are not equal.
  friend bool operator==(const EffectChoiceOption&, const EffectChoiceOption&) = default;
};

// The settings of one effect step as card data states them. Everything but `type` has
// a default; `modifierDuration`, when not given, follows `powerDuration`.
struct EffectDefinitionFields {
  // Has no default, and a braced initialiser that leaves it out gives it the value zero without an
  // error. The text reader therefore starts from `noOp` and separately checks that a type was
  // stated. Designated initialisers must follow the declaration order, so moving a field in this
  // record can stop its users from compiling.
  EffectType type;
  EffectTarget target = EffectTarget::none;
  std::int64_t amount = 0;
  std::optional<CardKeyword> keyword{};
  // Starts as a filter that asks nothing. In card texts its fields are reached with a dotted name,
  // such as `filter.maxCost=3`.
  EffectFilter filter{};
  // Steps that do not name a key all carry the same one, "target". Steps whose selections must be
  // told apart need keys of their own.
  std::string selectionKey = "target";
  EffectSelectionMode selectionMode = EffectSelectionMode::exact;
  bool asRested = false;
  bool requiresDonSelection = false;
  bool exactOrEmptySelection = false;
  // The only flag here that starts out true, so card data has to write
  // `revealSelectedLookedCards=false` to turn it off.
  bool revealSelectedLookedCards = true;
  EffectCardDestination selectedDestination = EffectCardDestination::none;
  EffectCardDestination remainingDestination = EffectCardDestination::none;
  std::int64_t resolutionStep = 0;
  EffectPowerDuration powerDuration = EffectPowerDuration::turn;
  // Optional so that "not given" differs from an explicit `turn`. With `powerDuration` set to
  // `battle` and nothing here, the finished step lasts for the battle; with `turn` written here it
  // keeps `turn`.
  std::optional<EffectPowerDuration> modifierDuration{};
  EffectModifierKind modifierKind = EffectModifierKind::none;
  EffectModifierOperation modifierOperation = EffectModifierOperation::none;
  EffectModifierValueSource modifierValueSource = EffectModifierValueSource::fixed;
  // Card texts give each condition in a `condition` setting of its own, and the reader collects
  // them in the order written.
  ImmutableList<AbilityCondition> conditions{};
  bool reusePreviousSelection = false;
  // Written as one setting whose items are joined by '|'. Stating the setting twice replaces the
  // first list instead of extending it.
  ImmutableList<std::string> requiredSelectionKeys{};
  ImmutableList<CardType> requiredSelectionCardTypes{};
  bool lookUpTo = false;
  // Starts at 1, while `amount` and `resolutionStep` start at 0. The two amounts are separate
  // settings, and neither is derived from the other in this record.
  std::int64_t selectionAmount = 1;
  bool distinctCardNames = false;
  ImmutableList<EffectChoiceOption> choiceOptions{};
  LifeSelection lifeSelection = LifeSelection::any;
  EffectChoiceResolver choiceResolver = EffectChoiceResolver::auto_;
  ImmutableList<EffectReplacementCause> replacementCauses{};
  EffectReplacementAction replacementAction = EffectReplacementAction::none;
  bool replacementMandatory = false;
  // A filter separate from `filter`, with its own prefix `replacementCostFilter.` in card texts.
  // Setting one leaves the other empty.
  EffectFilter replacementCostFilter{};
  EffectScheduleTiming scheduleTiming = EffectScheduleTiming::none;
  EffectScheduleAction scheduleAction = EffectScheduleAction::none;
  EffectRestrictionAction restrictionAction = EffectRestrictionAction::none;
  EffectRestrictionCause restrictionCause = EffectRestrictionCause::none;
  EffectRestrictionDuration restrictionDuration = EffectRestrictionDuration::none;
  // The third filter of a step, reached by the prefix `restrictionSourceFilter.`.
  EffectFilter restrictionSourceFilter{};
  EffectBoardMoveKind boardMoveKind = EffectBoardMoveKind::none;
  bool boardMoveLifeFaceUp = false;
  EffectCardStateAction cardStateAction = EffectCardStateAction::none;
  EffectCardStateSubject cardStateSubject = EffectCardStateSubject::none;
  EffectZoneMoveSource zoneMoveSource = EffectZoneMoveSource::none;
  EffectZoneMoveDestination zoneMoveDestination = EffectZoneMoveDestination::none;
  bool zoneMoveFaceUp = false;
  bool zoneMoveSourceFaceUpOnly = false;
  EffectZoneMoveCardType zoneMoveCardType = EffectZoneMoveCardType::any;
  EffectZoneMoveAmountMode zoneMoveAmountMode = EffectZoneMoveAmountMode::fixed;
  EffectPlaySource playSource = EffectPlaySource::none;
  EffectPlayCardType playCardType = EffectPlayCardType::none;
  EffectPlayAction playAction = EffectPlayAction::none;
  EffectDonAction donAction = EffectDonAction::none;
  EffectDonPlayer donPlayer = EffectDonPlayer::owner;
  EffectDonState donSourceState = EffectDonState::any;
  EffectDonState donDestinationState = EffectDonState::any;
  EffectDonAmountMode donAmountMode = EffectDonAmountMode::fixed;
};

// One step of an ability's effect. One record serves every family of effects; a
// family reads its own settings and leaves the others at their defaults. Built from
// EffectDefinitionFields: `EffectDefinition({.type = EffectType::drawCards, .amount = 1})`.
struct EffectDefinition {
  // Implicit, so that a list of effects can be written as a list of
  // `EffectDefinitionFields{...}`.
  EffectDefinition(const EffectDefinitionFields& fields);

  // The members here have no initialisers, so the constructor has to fill each of them. A new
  // setting needs a field with a default above, a member here, its copy in the constructor and a
  // branch in setEffectField, or card texts cannot state it.
  EffectType type;
  EffectTarget target;
  std::int64_t amount;
  std::optional<CardKeyword> keyword;
  EffectFilter filter;
  std::string selectionKey;
  EffectSelectionMode selectionMode;
  bool asRested;
  bool requiresDonSelection;
  bool exactOrEmptySelection;
  bool revealSelectedLookedCards;
  EffectCardDestination selectedDestination;
  EffectCardDestination remainingDestination;
  std::int64_t resolutionStep;
  EffectPowerDuration powerDuration;
  // No longer optional: the fallback to `powerDuration` is settled during construction, so readers
  // need not repeat it. A step that spells out the same duration as its power duration therefore
  // equals one that leaves it out.
  EffectPowerDuration modifierDuration;
  EffectModifierKind modifierKind;
  EffectModifierOperation modifierOperation;
  EffectModifierValueSource modifierValueSource;
  ImmutableList<AbilityCondition> conditions;
  bool reusePreviousSelection;
  ImmutableList<std::string> requiredSelectionKeys;
  ImmutableList<CardType> requiredSelectionCardTypes;
  bool lookUpTo;
  std::int64_t selectionAmount;
  bool distinctCardNames;
  ImmutableList<EffectChoiceOption> choiceOptions;
  LifeSelection lifeSelection;
  EffectChoiceResolver choiceResolver;
  ImmutableList<EffectReplacementCause> replacementCauses;
  EffectReplacementAction replacementAction;
  bool replacementMandatory;
  EffectFilter replacementCostFilter;
  EffectScheduleTiming scheduleTiming;
  EffectScheduleAction scheduleAction;
  EffectRestrictionAction restrictionAction;
  EffectRestrictionCause restrictionCause;
  EffectRestrictionDuration restrictionDuration;
  EffectFilter restrictionSourceFilter;
  EffectBoardMoveKind boardMoveKind;
  bool boardMoveLifeFaceUp;
  EffectCardStateAction cardStateAction;
  EffectCardStateSubject cardStateSubject;
  EffectZoneMoveSource zoneMoveSource;
  EffectZoneMoveDestination zoneMoveDestination;
  bool zoneMoveFaceUp;
  bool zoneMoveSourceFaceUpOnly;
  EffectZoneMoveCardType zoneMoveCardType;
  EffectZoneMoveAmountMode zoneMoveAmountMode;
  EffectPlaySource playSource;
  EffectPlayCardType playCardType;
  EffectPlayAction playAction;
  EffectDonAction donAction;
  EffectDonPlayer donPlayer;
  EffectDonState donSourceState;
  EffectDonState donDestinationState;
  EffectDonAmountMode donAmountMode;

  // The card leaves the field other than by K.O. (trash, hand, deck bottom, Life top).
  [[nodiscard]] bool isLeaveFieldRemoval() const;
  // Any board move, K.O. included; only such an effect may open a replacement.
  [[nodiscard]] bool isBoardRemoval() const;

  // Defaulted, so a member added later is compared without any change here, provided its own type
  // can be compared.
  friend bool operator==(const EffectDefinition&, const EffectDefinition&) = default;
};

}  // namespace zelk::engine
