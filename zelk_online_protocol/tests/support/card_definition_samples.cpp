/*
 * Builds sample cards, abilities and effects whose fields between them run through the values of
 * many enumerations, together with edge cases such as negative amounts, empty lists and repeated
 * entries. Most builders take an index and derive each field from it, so the samples are the same
 * on every run and neighbouring fields differ. The data flows upwards: effects, conditions, costs
 * and timings are put into abilities, and coveringCards puts the abilities into cards. Shared
 * state is limited to two constant tables.
 */
#include "support/card_definition_samples.h"

#include <string>

namespace zelk::protocol::test {

using namespace engine;

// Derives a whole effect from one index. The same index goes to nth for enumerations of different
// lengths, so nth has to yield a value for an index past the end of a short one. An enumeration is
// covered once the caller has passed as many consecutive indices as it has values.
EffectDefinition effectNaming(std::size_t index) {
  EffectDefinitionFields fields{.type = nth<EffectType>(index)};
  fields.target = nth<EffectTarget>(index);
  // The cast comes before the subtraction because index is unsigned: index 0 gives -3, where
  // unsigned arithmetic would wrap to a huge number. The first three effects thus have negative
  // amounts and index 3 has zero.
  fields.amount = static_cast<std::int64_t>(index) - 3;
  // One effect in eight has no keyword, at index 7, 15, 23 and so on, so the absent value is
  // sampled too.
  fields.keyword = index % 8 == 7 ? std::nullopt : std::optional(nth<CardKeyword>(index));
  fields.selectionMode = nth<EffectSelectionMode>(index);
  fields.selectedDestination = nth<EffectCardDestination>(index);
  // Two fields of one enumeration get shifted indices so that they hold neighbouring values. If a
  // reader or writer mixed the two up, the values would no longer match. The same is done for the
  // two durations and the two DON states below.
  fields.remainingDestination = nth<EffectCardDestination>(index + 1);
  fields.powerDuration = nth<EffectPowerDuration>(index);
  fields.modifierDuration = nth<EffectPowerDuration>(index + 2);
  fields.modifierKind = nth<EffectModifierKind>(index);
  fields.modifierOperation = nth<EffectModifierOperation>(index);
  fields.modifierValueSource = nth<EffectModifierValueSource>(index);
  fields.requiredSelectionCardTypes = {nth<CardType>(index)};
  fields.lifeSelection = nth<LifeSelection>(index);
  fields.choiceResolver = nth<EffectChoiceResolver>(index);
  fields.replacementCauses = {nth<EffectReplacementCause>(index)};
  fields.replacementAction = nth<EffectReplacementAction>(index);
  fields.scheduleTiming = nth<EffectScheduleTiming>(index);
  fields.scheduleAction = nth<EffectScheduleAction>(index);
  fields.restrictionAction = nth<EffectRestrictionAction>(index);
  fields.restrictionCause = nth<EffectRestrictionCause>(index);
  fields.restrictionDuration = nth<EffectRestrictionDuration>(index);
  fields.boardMoveKind = nth<EffectBoardMoveKind>(index);
  fields.cardStateAction = nth<EffectCardStateAction>(index);
  fields.cardStateSubject = nth<EffectCardStateSubject>(index);
  fields.zoneMoveSource = nth<EffectZoneMoveSource>(index);
  fields.zoneMoveDestination = nth<EffectZoneMoveDestination>(index);
  fields.zoneMoveCardType = nth<EffectZoneMoveCardType>(index);
  fields.zoneMoveAmountMode = nth<EffectZoneMoveAmountMode>(index);
  fields.playSource = nth<EffectPlaySource>(index);
  fields.playCardType = nth<EffectPlayCardType>(index);
  fields.playAction = nth<EffectPlayAction>(index);
  fields.donAction = nth<EffectDonAction>(index);
  fields.donPlayer = nth<EffectDonPlayer>(index);
  fields.donSourceState = nth<EffectDonState>(index);
  fields.donDestinationState = nth<EffectDonState>(index + 1);
  fields.donAmountMode = nth<EffectDonAmountMode>(index);
  return EffectDefinition(fields);
}

// Every field away from its default.
EffectDefinition effectWithEverything() {
  // Some values are chosen for more than being non-default. amount is negative, selectionAmount is
  // an explicit 0, and replacementCauses holds battleKo twice, so dropping zeros or duplicates
  // would be noticed. The conditions pair one that sets only a type with one that uses the
  // declared kind, target and check. In C++20 designated initialisers must follow the declaration
  // order of the members, so a new field has to be put at its matching place in this list.
  EffectDefinitionFields fields = {
      .type = EffectType::chooseOne,
      .target = EffectTarget::opponentCharacter,
      .amount = -2000,
      .keyword = CardKeyword::banish,
      .filter = {.colors = {"red"}, .maxPower = 5000},
      .selectionKey = "first",
      .selectionMode = EffectSelectionMode::upTo,
      .asRested = true,
      .requiresDonSelection = true,
      .exactOrEmptySelection = true,
      .revealSelectedLookedCards = false,
      .selectedDestination = EffectCardDestination::hand,
      .remainingDestination = EffectCardDestination::bottomDeck,
      .resolutionStep = 2,
      .powerDuration = EffectPowerDuration::battle,
      .modifierDuration = EffectPowerDuration::untilNextTurnEnd,
      .modifierKind = EffectModifierKind::power,
      .modifierOperation = EffectModifierOperation::add,
      .modifierValueSource = EffectModifierValueSource::targetPower,
      .conditions = {AbilityCondition{.type = AbilityConditionType::yourTurn},
                     AbilityCondition{.declaredKind = AbilityConditionKind::count,
                                      .declaredTarget = AbilityConditionTarget::ownHand,
                                      .declaredCheck = AbilityConditionCheck::atMost,
                                      .amount = 4}},
      .reusePreviousSelection = true,
      .requiredSelectionKeys = {"first", "second"},
      .requiredSelectionCardTypes = {CardType::character, CardType::leader},
      .lookUpTo = true,
      .selectionAmount = 0,
      .distinctCardNames = true,
      .choiceOptions = {EffectChoiceOption{"draw", "Draw 1 card."}, EffectChoiceOption{"ko", "K.O. a Character."}},
      .lifeSelection = LifeSelection::top,
      .choiceResolver = EffectChoiceResolver::opponent,
      .replacementCauses = {EffectReplacementCause::battleKo, EffectReplacementCause::battleKo},
      .replacementAction = EffectReplacementAction::trashHand,
      .replacementMandatory = true,
      .replacementCostFilter = {.cardTypes = {CardType::event}},
      .scheduleTiming = EffectScheduleTiming::endOfTurn,
      .scheduleAction = EffectScheduleAction::trashSource,
      .restrictionAction = EffectRestrictionAction::attack,
      .restrictionCause = EffectRestrictionCause::opponentEffect,
      .restrictionDuration = EffectRestrictionDuration::static_,
      .restrictionSourceFilter = {.noBaseEffect = true},
      .boardMoveKind = EffectBoardMoveKind::topLife,
      .boardMoveLifeFaceUp = true,
      .cardStateAction = EffectCardStateAction::rest,
      .cardStateSubject = EffectCardStateSubject::characterOrDon,
      .zoneMoveSource = EffectZoneMoveSource::deckTop,
      .zoneMoveDestination = EffectZoneMoveDestination::topLife,
      .zoneMoveFaceUp = true,
      .zoneMoveSourceFaceUpOnly = true,
      .zoneMoveCardType = EffectZoneMoveCardType::character,
      .zoneMoveAmountMode = EffectZoneMoveAmountMode::untilSourceCount,
      .playSource = EffectPlaySource::handOrTrash,
      .playCardType = EffectPlayCardType::event,
      .playAction = EffectPlayAction::activateMain,
      .donAction = EffectDonAction::moveAttached,
      .donPlayer = EffectDonPlayer::targetOwner,
      .donSourceState = EffectDonState::rested,
      .donDestinationState = EffectDonState::active,
      .donAmountMode = EffectDonAmountMode::matchOpponentCostArea,
  };
  return EffectDefinition(fields);
}


namespace {

// Joins the parts with hyphens: "tw01-002", "custom" and 0 give "tw01-002-custom-0". The index
// keeps keys apart when the other two parts repeat.
std::string keyFor(std::string_view card, std::string_view what, std::size_t index) {
  return std::string(card) + "-" + std::string(what) + "-" + std::to_string(index);
}

// Windows whose runtime form the writer writes as it stands: their authored form maps
// back onto the same window and filter. (The windows the model derives from an event,
// such as onOwnEventActivated, come back on the general event window instead.)
constexpr AbilityWindow plainWindows[] = {
    AbilityWindow::staticAbility, AbilityWindow::onPlay, AbilityWindow::activateMain, AbilityWindow::main,
    AbilityWindow::whenAttacking, AbilityWindow::onBlock, AbilityWindow::onOpponentBlockerActivated,
    AbilityWindow::onAttacked, AbilityWindow::onAttackDealsLifeDamage, AbilityWindow::onLifeDamageDealt,
    AbilityWindow::onOpponentAttack, AbilityWindow::onKnockOut, AbilityWindow::onEndOfBattle,
    AbilityWindow::onNoBaseEffectCharacterPlayedFromHand, AbilityWindow::counter, AbilityWindow::trigger,
    AbilityWindow::startOfMainPhase, AbilityWindow::endOfTurn, AbilityWindow::endOfOpponentTurn,
    AbilityWindow::onCharacterBecameRested, AbilityWindow::onCharacterRestedByEffect,
    AbilityWindow::onCharacterRemovedByEffect,
};

// Every event-filter value name, spread over filters on the plain windows.
AbilityEventFilter eventFilterNaming(std::size_t index) {
  // Fields that share an enumeration take shifted indices. At index 0 cardType, attackerType and
  // attackTargetType ask for values 0, 1 and 2, so an exchange between them is visible in a
  // comparison.
  AbilityEventFilter filter{
      .player = nth<AbilityEventPlayer>(index),
      .affectedPlayer = nth<AbilityEventPlayer>(index + 1),
      .cardType = nth<AbilityEventCardType>(index),
      .attackerType = nth<AbilityEventCardType>(index + 1),
      .attackTargetType = nth<AbilityEventCardType>(index + 2),
      .phase = nth<AbilityEventPhase>(index),
      .cause = nth<AbilityEventCause>(index),
      .movement = nth<AbilityEventMovement>(index),
      .subject = nth<AbilityEventSubject>(index),
  };
  // Even and odd indices fill different optional fields, so each of these fields is sampled both
  // present and absent. The flags also take both values: playedUsingCharacterEffect is true at
  // index 4 and false at index 2.
  if (index % 2 == 0) {
    filter.typeIncludes = {"Navy", "Straw"};
    filter.minBaseCost = static_cast<std::int64_t>(index % 3);
    filter.playedUsingCharacterEffect = index % 4 == 0;
  } else {
    filter.minBasePower = 5000;
    // Among the odd indices hasTrigger is true at 3, 9 and 15 and false at the others in between,
    // such as 5 and 7.
    filter.hasTrigger = index % 3 == 0;
    // The second alternative holds an anyOf of its own, so code that handles only one level of
    // nesting loses the stage filter.
    filter.anyOf = {AbilityEventFilter{.player = AbilityEventPlayer::opponent},
                    AbilityEventFilter{.anyOf = {AbilityEventFilter{.cardType = AbilityEventCardType::stage}}}};
  }
  return filter;
}

// Custom timings the reader gives back unchanged: a K.O. concerns a Character, and a
// damage timing names its attacker in attackerType.
CustomTiming customTimingNaming(std::size_t index) {
  const auto kind = nth<CustomTimingEventKind>(index);
  // The two player fields and the two card type fields are shifted against each other, by one and
  // by three.
  CustomTiming timing{
      .eventKind = kind,
      .concerned = nth<AbilityTimingConcerned>(index),
      .turnPlayer = nth<AbilityTimingConcerned>(index + 1),
      .cardType = nth<AbilityEventCardType>(index),
      .attackerType = nth<AbilityEventCardType>(index + 3),
      .cause = nth<AbilityEventCause>(index),
      .movement = nth<AbilityEventMovement>(index),
      .phase = nth<AbilityEventPhase>(index),
  };
  // These corrections must follow the index-based fill, because they overwrite what it chose. Left
  // alone, a K.O. timing could name another card type and would then not come back equal.
  if (kind == CustomTimingEventKind::characterKo) timing.cardType = AbilityEventCardType::character;
  if (kind == CustomTimingEventKind::damageDealt) {
    timing.cardType = AbilityEventCardType::any;
    timing.attackerType = AbilityEventCardType::leader;
  }
  return timing;
}

ImmutableList<AbilityCondition> legacyConditions() {
  std::vector<AbilityCondition> conditions;
  for (std::size_t index = 0; index < enumCount<AbilityConditionType>(); ++index) {
    // Amounts start at 0, so an explicit zero is part of the sample. Even positions carry the
    // value "Navy" and odd ones carry none: position 2 has amount 2 with a value, position 3 has
    // amount 3 without.
    conditions.push_back({.type = nth<AbilityConditionType>(index),
                          .amount = static_cast<std::int64_t>(index),
                          .value = index % 2 == 0 ? std::optional<std::string>("Navy") : std::nullopt});
  }
  return ImmutableList<AbilityCondition>(std::move(conditions));
}

// Kinds, targets and checks as the writer resolves them, so they read back as written.
ImmutableList<AbilityCondition> currentConditions() {
  std::vector<AbilityCondition> conditions;
  // The loop runs over the targets, so each target occurs exactly once. Kinds and checks are
  // fitted to that length.
  for (std::size_t index = 0; index < enumCount<AbilityConditionTarget>(); ++index) {
    // Kinds repeat in steps of five, so the targets at positions 2 and 7 both get the kind at
    // position 2. A kind beyond the first five is not used here.
    const auto kind = nth<AbilityConditionKind>(index % 5);
    const auto target = nth<AbilityConditionTarget>(index);
    auto check = nth<AbilityConditionCheck>(index);
    // The two card name checks are replaced before the check is resolved, so neither is passed on
    // to canonicalCheck.
    if (check == AbilityConditionCheck::hasCardName || check == AbilityConditionCheck::doesNotHaveCardName) {
      check = AbilityConditionCheck::matchesAny;
    }
    // The resolved check is stored, not the raw one. The condition then already has the form the
    // writer produces, and comparing it with what was read back can succeed. The cast again
    // precedes the sign change, since negating an unsigned index would wrap: position 4 has amount
    // -4.
    conditions.push_back({.declaredKind = kind,
                          .declaredTarget = target,
                          .declaredCheck = detail::canonicalCheck(target, check),
                          .amount = -static_cast<std::int64_t>(index),
                          .value = index % 3 == 0 ? std::nullopt : std::optional<std::string>("x")});
  }
  return ImmutableList<AbilityCondition>(std::move(conditions));
}

// These names are passed as text to fromLegacyTypeName, so their spelling matters and the compiler
// does not check it. Position matters as well, because legacyCosts derives the amount and life
// selection from it; a name inserted in the middle changes the costs after it.
constexpr const char* legacyCostNames[] = {
    "activationChoice", "restDonFromCostArea", "donMinus", "returnAttachedDonToCostAreaRested", "discardFromHand",
    "revealHandCard", "placeHandCardAtBottomDeck", "moveLifeToHand", "trashLife", "setLifeFaceUp",
    "setLifeFaceDown", "placeTrashAtBottomDeck", "trashTopDeckCards", "restSource", "restOwnLeader", "trashSource",
    "returnSourceToHand", "placeSourceAtBottomDeck", "givePowerToOwnActiveLeader", "restOwnCharacters",
    "restOwnCard", "trashHandOrOwnStage", "placeAnyCharacterAtBottomDeck", "placeOwnCharacterAtBottomDeck",
    "placeOwnStageAtBottomDeck", "playHandCard", "trashOwnCharacter", "koOwnCharacter", "returnOwnCharacterToHand",
    "placeOwnCharacterAtLifeFaceUp", "attachOpponentRestedDonToOpponentCharacter",
    "attachOwnActiveDonToOwnCharacter"};

ImmutableList<CostDefinition> legacyCosts() {
  std::vector<CostDefinition> costs;
  std::size_t index = 0;
  for (const char* name : legacyCostNames) {
    // Amounts cycle through 0 to 3. donMinus at position 2 gets 2, moveLifeToHand at position 7
    // gets 3, and trashLife at position 8 starts again with 0. The filter is the same for all
    // names, whether or not a cost concerns Characters.
    costs.push_back(CostDefinition::fromLegacyTypeName(name, static_cast<std::int64_t>(index % 4),
                                                       EffectFilter{.cardTypes = {CardType::character}},
                                                       nth<LifeSelection>(index)));
    ++index;
  }
  return ImmutableList<CostDefinition>(std::move(costs));
}

ImmutableList<CostDefinition> currentCosts() {
  std::vector<CostDefinition> costs;
  // Each cost subject is used once, paired with the action asked for at the same index. The pairs
  // come from position alone, not from which combinations make sense in play.
  for (std::size_t index = 0; index < enumCount<CostSubject>(); ++index) {
    // minAmount is present at even positions and never exceeds amount, because index / 4 is at
    // most index: position 6 has amount 6 and minimum 1. Integer division makes the minimum 0 at
    // positions 0 and 2, so a present zero is covered. Every third cost, from position 0 on, keeps
    // an empty filter.
    costs.push_back({.action = nth<CostAction>(index),
                     .subject = nth<CostSubject>(index),
                     .amount = static_cast<std::int64_t>(index),
                     .minAmount = index % 2 == 0 ? std::optional<std::int64_t>(index / 4) : std::nullopt,
                     .filter = index % 3 == 0 ? EffectFilter{} : EffectFilter{.maxCost = 4, .excludeSource = true},
                     .lifeSelection = nth<LifeSelection>(index + 1)});
  }
  return ImmutableList<CostDefinition>(std::move(costs));
}

// Takes a start and a length, not an end: effectsFrom(3, 3) gives the effects for 3, 4 and 5, and
// a count of 0 gives an empty list.
ImmutableList<EffectDefinition> effectsFrom(std::size_t first, std::size_t count) {
  std::vector<EffectDefinition> effects;
  for (std::size_t index = first; index < first + count; ++index) effects.push_back(effectNaming(index));
  return ImmutableList<EffectDefinition>(std::move(effects));
}

std::vector<AbilityDefinition> leaderAbilities() {
  std::vector<AbilityDefinition> abilities;
  std::size_t index = 0;
  // One ability is made per plain window. index advances along with the loop because it feeds the
  // key, the filter, the effects and the flags; skipping an iteration without advancing it would
  // repeat them.
  for (const auto window : plainWindows) {
    AbilityDefinition ability{.key = keyFor("tw01-001", enumName(window), index), .window = window};
    // Static and knock-out abilities keep the default event filter; the other windows get one that
    // varies with the index.
    if (window != AbilityWindow::staticAbility && window != AbilityWindow::onKnockOut) {
      ability.eventFilter = eventFilterNaming(index);
    }
    // Evaluated from left to right, so the start is (index * 3) % 60. Window 19 takes effects 57
    // to 59 and window 20 begins again at 0. As 60 is a multiple of 3, no run goes past 59.
    ability.effects = effectsFrom(index * 3 % 60, 3);
    // The three settings repeat at intervals of 2, 3 and 5, which mixes their combinations. At
    // index 19 the ability is optional, once per turn and immediate; at index 20 it is none of
    // these.
    ability.optional = index % 2 == 1;
    ability.oncePerTurn = index % 3 == 1;
    ability.resolutionMode = index % 5 == 4 ? AbilityResolutionMode::immediate : AbilityResolutionMode::queued;
    abilities.push_back(std::move(ability));
    ++index;
  }
  return abilities;
}

// Builds abilities in four groups: one per activation timing, one per custom event kind, three
// activated ones and a permanent one. The window is onPlay throughout, so the groups differ in
// effect type and timing, not in window.
std::vector<AbilityDefinition> characterAbilities() {
  std::vector<AbilityDefinition> abilities;
  // Each timing carries the fully filled effect, so that effect is sampled under all of them, the
  // custom timing included.
  for (std::size_t index = 0; index < enumCount<ActivationTiming>(); ++index) {
    const auto timing = nth<ActivationTiming>(index);
    abilities.push_back({.key = keyFor("tw01-002", enumName(timing), index),
                         .window = AbilityWindow::onPlay,
                         .effectType = AbilityEffectType::autoEffect,
                         .activationTiming = timing,
                         .effects = {effectWithEverything()}});
  }
  // Custom timings alternate between automatic and replacement effects, starting with automatic at
  // index 0.
  for (std::size_t index = 0; index < enumCount<CustomTimingEventKind>(); ++index) {
    abilities.push_back({.key = keyFor("tw01-002", "custom", index),
                         .window = AbilityWindow::onPlay,
                         .effectType = index % 2 == 0 ? AbilityEffectType::autoEffect
                                                      : AbilityEffectType::replacementEffect,
                         .activationTiming = ActivationTiming::custom,
                         .customTiming = customTimingNaming(index)});
  }
  // The three activated abilities have identical conditions and costs, so only the timing and the
  // key tell them apart. The key uses the timing's own enum position, not a loop counter.
  for (const auto timing : {ActivationTiming::activateMain, ActivationTiming::main, ActivationTiming::counter}) {
    abilities.push_back({.key = keyFor("tw01-002", "activate", enumIndex(timing)),
                         .window = AbilityWindow::onPlay,
                         .effectType = AbilityEffectType::activateEffect,
                         .activationTiming = timing,
                         .conditions = legacyConditions(),
                         .costs = legacyCosts(),
                         .oncePerTurn = true});
  }
  // The conditions and costs in the declared form are placed on this ability, while the ones from
  // legacy types sit on the activated abilities above. No activation timing is set, so the field
  // keeps its default.
  abilities.push_back({.key = "tw01-002-permanent",
                       .window = AbilityWindow::onPlay,
                       .effectType = AbilityEffectType::permanentEffect,
                       .conditions = currentConditions(),
                       .costs = currentCosts()});
  return abilities;
}

}  // namespace

// Returns the finished set, built anew on each call, so a caller may change its copy without
// affecting others.
std::vector<CardDefinition> coveringCards() {
  std::vector<std::string> names;
  for (const auto name : EnumNames<CardKeyword>::names) names.emplace_back(name);
  std::vector<CardKeyword> keywords;
  // Collects each keyword once, in enumeration order, for the leader.
  for (std::size_t index = 0; index < enumCount<CardKeyword>(); ++index) keywords.push_back(nth<CardKeyword>(index));
  // The cards differ in what they test. The first character lists blocker twice, so a reader that
  // removes duplicates is noticed. The event carries effects 0 to 59 in one ability. The stage has
  // a cost of -2 and empty lists, the second character has an empty name with zero cost and power,
  // and the unknown card closes the set.
  return {
      CardDefinition::leader({.id = "TW01-001",
                              .name = "Captain Marlo",
                              .power = 5000,
                              .life = 4,
                              .colors = {"red", "green"},
                              .types = {"Straw Crew", "Navy"},
                              .attributes = {"Slash"},
                              .keywords = ImmutableList<CardKeyword>(keywords),
                              .abilities = ImmutableList<AbilityDefinition>(leaderAbilities())}),
      CardDefinition::character({.id = "TW01-002",
                                 .name = "Ossa, Deckhand",
                                 .cost = 3,
                                 .power = 4000,
                                 .counter = 1000,
                                 .colors = {"red"},
                                 .types = {"Straw Crew"},
                                 .attributes = {"Strike", "Wisdom"},
                                 .keywords = {CardKeyword::blocker, CardKeyword::blocker},
                                 .abilities = ImmutableList<AbilityDefinition>(characterAbilities())}),
      CardDefinition::event({.id = "TW01-003",
                             .name = "Sudden Squall",
                             .cost = 1,
                             .colors = {"blue"},
                             .types = {"Weather"},
                             .abilities = {AbilityDefinition{.key = "tw01-003-counter",
                                                             .window = AbilityWindow::counter,
                                                             .effects = effectsFrom(0, 60)}}}),
      CardDefinition::stage({.id = "TW01-004", .name = "Harbour of Tides", .cost = -2, .colors = {}, .types = {}}),
      CardDefinition::character({.id = "TW01-005", .name = "", .cost = 0, .power = 0}),
      CardDefinition::unknown(),
  };
}

}  // namespace zelk::protocol::test
