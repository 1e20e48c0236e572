#include "cards/generated_card_set.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine_errors.h"

namespace zelk::engine::detail {
namespace {

ImmutableList<std::string> splitTexts(const char* joined) {
  std::vector<std::string> items;
  std::string_view rest(joined);
  while (!rest.empty()) {
    const std::size_t bar = rest.find('|');
    items.emplace_back(rest.substr(0, bar));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return items.empty() ? ImmutableList<std::string>{} : ImmutableList<std::string>(std::move(items));
}

ImmutableList<CardKeyword> keywordsOf(std::uint8_t bits) {
  std::vector<CardKeyword> keywords;
  for (std::size_t position = 0; position < enumCount<CardKeyword>(); ++position) {
    if (bits & (1u << position)) keywords.push_back(static_cast<CardKeyword>(position));
  }
  return keywords.empty() ? ImmutableList<CardKeyword>{} : ImmutableList<CardKeyword>(std::move(keywords));
}

using Concerned = AbilityTimingConcerned;
using TimingEventKind = CustomTimingEventKind;

// The custom timings the card pool uses, from index 2 of an ability row's timing.
const std::array<CustomTiming, 18>& customTimings() {
  static const std::array<CustomTiming, 18> timings{{
      {.eventKind = TimingEventKind::donMoved, .concerned = Concerned::own, .movement = AbilityEventMovement::given},
      {.eventKind = TimingEventKind::donMoved, .concerned = Concerned::own, .movement = AbilityEventMovement::returned},
      {.eventKind = TimingEventKind::donMoved, .concerned = Concerned::own},
      {.eventKind = TimingEventKind::eventActivated, .concerned = Concerned::own},
      {.eventKind = TimingEventKind::eventActivated, .concerned = Concerned::opponent},
      {.eventKind = TimingEventKind::cardPlayed, .concerned = Concerned::opponent, .cardType = AbilityEventCardType::character},
      {.eventKind = TimingEventKind::characterKo, .concerned = Concerned::opponent, .cardType = AbilityEventCardType::character},
      {.eventKind = TimingEventKind::characterKo, .concerned = Concerned::own, .cardType = AbilityEventCardType::character},
      {.eventKind = TimingEventKind::damageDealt, .concerned = Concerned::own},
      {.eventKind = TimingEventKind::attackDeclared, .concerned = Concerned::own},
      {.eventKind = TimingEventKind::battleKnockOut},
      {.eventKind = TimingEventKind::cardDrawn, .concerned = Concerned::own},
      {.eventKind = TimingEventKind::lifeAddedToHand, .concerned = Concerned::own},
      {.eventKind = TimingEventKind::lifeRemoved, .concerned = Concerned::opponent},
      {.eventKind = TimingEventKind::triggerActivated, .concerned = Concerned::own},
      {.eventKind = TimingEventKind::handTrashedByEffect, .concerned = Concerned::own},
      {.eventKind = TimingEventKind::characterRemovedFromField, .concerned = Concerned::own},
      {.eventKind = TimingEventKind::phaseStart, .turnPlayer = Concerned::own, .phase = AbilityEventPhase::main},
  }};
  return timings;
}

AbilityCondition conditionOf(std::uint8_t index) {
  using T = AbilityConditionType;
  static const std::array<AbilityCondition, 10> conditions{{
      {.type = T::yourTurn},
      {.type = T::opponentTurn},
      {.type = T::handCountAtMost, .amount = 5},
      {.type = T::lifeCountAtMost, .amount = 3},
      {.type = T::donOnFieldAtLeast, .amount = 3},
      {.type = T::yourCharactersAtLeast, .amount = 1},
      {.type = T::attachedDonAtLeast, .amount = 1},
      {.type = T::trashCountAtLeast, .amount = 3},
      {.type = T::lifeCountAtLeast, .amount = 2},
      {.type = T::opponentLifeCountAtLeast, .amount = 1},
  }};
  if (index == 0 || index > conditions.size()) throw StateError("A generated condition index is out of range.");
  // Card data states conditions in the typed form, the one their JSON is read back in.
  const AbilityCondition& legacy = conditions[index - 1];
  const AbilityConditionTriple triple = AbilityConditionMapping::fromLegacy(*legacy.type);
  return AbilityCondition{.declaredKind = triple.kind,
                          .declaredTarget = triple.target,
                          .declaredCheck = triple.check,
                          .amount = legacy.amount,
                          .value = legacy.value};
}

CostDefinition costOf(std::uint8_t index) {
  static const std::array<CostDefinition, 7> costs{{
      {.action = CostAction::rest, .subject = CostSubject::don, .amount = 1},
      {.action = CostAction::rest, .subject = CostSubject::don, .amount = 2},
      {.action = CostAction::donMinus, .subject = CostSubject::none, .amount = 1},
      {.action = CostAction::trash, .subject = CostSubject::handCard, .amount = 1},
      {.action = CostAction::rest, .subject = CostSubject::source, .amount = 1},
      {.action = CostAction::returnToCostArea, .subject = CostSubject::attachedDon, .amount = 1},
      {.action = CostAction::trash, .subject = CostSubject::deckTop, .amount = 1},
  }};
  if (index == 0 || index > costs.size()) throw StateError("A generated cost index is out of range.");
  return costs[index - 1];
}

EffectDefinition powerTo(EffectTarget target, std::int64_t amount, EffectPowerDuration duration,
                         EffectSelectionMode mode = EffectSelectionMode::exact) {
  return EffectDefinition({.type = EffectType::modifierEffect, .target = target, .amount = amount,
                           .selectionMode = mode, .powerDuration = duration,
                           .modifierKind = EffectModifierKind::power,
                           .modifierOperation = EffectModifierOperation::add});
}

EffectDefinition addDon(std::int64_t amount) {
  return EffectDefinition({.type = EffectType::donEffect, .amount = amount, .donAction = EffectDonAction::addFromDeck,
                           .donDestinationState = EffectDonState::rested});
}

EffectDefinition boardMove(EffectBoardMoveKind kind, std::int64_t maxCost) {
  return EffectDefinition({.type = EffectType::boardMoveEffect, .target = EffectTarget::opponentCharacter,
                           .amount = 1, .filter = EffectFilter{.maxCost = maxCost},
                           .selectionMode = EffectSelectionMode::upTo, .boardMoveKind = kind});
}

// The first step of an ability, by the row's effect number.
EffectDefinition primaryEffect(std::uint8_t effect, std::int64_t amount) {
  switch (effect) {
    case 0: return EffectDefinition({.type = EffectType::drawCards, .amount = amount});
    case 1: return powerTo(EffectTarget::source, amount, EffectPowerDuration::turn);
    case 2:
      return powerTo(EffectTarget::ownLeaderOrCharacter, amount, EffectPowerDuration::turn, EffectSelectionMode::upTo);
    case 3:
      return EffectDefinition({.type = EffectType::cardStateEffect, .target = EffectTarget::opponentCharacter,
                               .amount = 1, .filter = EffectFilter{.maxCost = amount},
                               .selectionMode = EffectSelectionMode::upTo,
                               .cardStateAction = EffectCardStateAction::rest,
                               .cardStateSubject = EffectCardStateSubject::character});
    case 4: return boardMove(EffectBoardMoveKind::ko, amount);
    case 5: return addDon(amount);
    case 6: return boardMove(EffectBoardMoveKind::returnToHand, amount);
    case 7:
      return powerTo(EffectTarget::ownLeaderOrCharacter, amount, EffectPowerDuration::battle,
                     EffectSelectionMode::upTo);
    case 8: return powerTo(EffectTarget::source, amount, EffectPowerDuration::turn);
    case 9: return powerTo(EffectTarget::ownLeader, amount, EffectPowerDuration::turn);
    default: throw StateError("A generated effect number is out of range.");
  }
}

// The further steps of an ability with more than one, in this order.
EffectDefinition followingEffect(std::size_t position, bool continuous) {
  if (continuous) return powerTo(EffectTarget::ownLeader, 1000 * static_cast<std::int64_t>(position), EffectPowerDuration::turn);
  switch (position) {
    case 1: return EffectDefinition({.type = EffectType::drawCards, .amount = 1});
    case 2: return powerTo(EffectTarget::ownLeader, 1000, EffectPowerDuration::turn);
    case 3: return powerTo(EffectTarget::ownLeader, 2000, EffectPowerDuration::turn);
    default: return addDon(1);
  }
}

template <typename T>
ImmutableList<T> listOf(std::vector<T> items) {
  return items.empty() ? ImmutableList<T>{} : ImmutableList<T>(std::move(items));
}

template <typename E>
E enumAt(std::uint8_t position, const char* what) {
  if (position >= enumCount<E>()) throw StateError(std::string("A generated ") + what + " is out of range.");
  return static_cast<E>(position);
}

AbilityDefinition abilityOf(const GeneratedAbilityRow& row) {
  AbilityDefinition ability{.key = row.key, .window = enumAt<AbilityWindow>(row.window, "window")};
  if (row.timing == 1) {
    ability.effectType = AbilityEffectType::autoEffect;
    ability.activationTiming = ActivationTiming::custom;
  } else if (row.timing >= 2) {
    const std::size_t index = row.timing - 2u;
    if (index >= customTimings().size()) throw StateError("A generated timing index is out of range.");
    ability.effectType = AbilityEffectType::autoEffect;
    ability.activationTiming = ActivationTiming::custom;
    ability.customTiming = customTimings()[index];
  }
  std::vector<AbilityCondition> conditions;
  std::vector<CostDefinition> costs;
  for (const std::uint8_t condition : row.conditions) {
    if (condition != 0) conditions.push_back(conditionOf(condition));
  }
  for (const std::uint8_t cost : row.costs) {
    if (cost != 0) costs.push_back(costOf(cost));
  }
  const bool continuous = ability.window == AbilityWindow::staticAbility;
  std::vector<EffectDefinition> effects{primaryEffect(row.effect, row.amount)};
  for (std::size_t position = 1; position < row.effectCount; ++position) {
    effects.push_back(followingEffect(position, continuous));
  }
  ability.conditions = listOf(std::move(conditions));
  ability.costs = listOf(std::move(costs));
  ability.effects = listOf(std::move(effects));
  ability.optional = (row.flags & generatedOptional) != 0;
  ability.oncePerTurn = (row.flags & generatedOncePerTurn) != 0;
  ability.resolutionMode =
      (row.flags & generatedImmediate) != 0 ? AbilityResolutionMode::immediate : AbilityResolutionMode::queued;
  return inAuthoredForm(std::move(ability));
}

}  // namespace

AbilityDefinition inAuthoredForm(AbilityDefinition ability) {
  const AbilityRuntimeTiming runtime = ability.runtimeTiming();
  const AbilityTimingSpec spec = ability.timingSpec();
  ability.window = runtime.window;
  ability.eventFilter = runtime.eventFilter;
  ability.effectType = spec.effectType;
  ability.activationTiming = spec.activationTiming;
  ability.customTiming = spec.customTiming;
  return ability;
}

const CardDefinition* GeneratedCardSet::find(std::string_view id) const {
  const auto found = std::lower_bound(ids.begin(), ids.end(), id,
                                      [](const std::string& a, std::string_view b) { return a < b; });
  if (found == ids.end() || *found != id) return nullptr;
  const auto index = static_cast<std::size_t>(found - ids.begin());
  return index < definitions.size() ? &definitions[index] : nullptr;
}

GeneratedCardSet buildGeneratedCardSet(const GeneratedRows& rows) {
  const std::span<const GeneratedCardRow> cards(rows.cards, rows.cardCount);
  const std::span<const GeneratedAbilityRow> abilities(rows.abilities, rows.abilityCount);
  GeneratedCardSet set;
  set.ids.reserve(cards.size());
  set.definitions.reserve(cards.size());
  for (const auto& row : cards) {
    std::vector<AbilityDefinition> cardAbilities;
    for (std::size_t i = 0; i < row.abilityCount; ++i) {
      const std::size_t index = row.firstAbility + i;
      if (index >= abilities.size()) throw StateError("A generated ability index is out of range.");
      const bool repeat = (abilities[index].flags & generatedRepeat) != 0;
      if (repeat && cardAbilities.empty()) throw StateError("A generated ability repeats nothing.");
      cardAbilities.push_back(repeat ? cardAbilities.back() : abilityOf(abilities[index]));
    }
    set.ids.emplace_back(row.id);
    set.definitions.push_back(CardDefinition{.id = row.id,
                                             .name = row.name,
                                             .type = enumAt<CardType>(row.type, "card type"),
                                             .cost = row.cost,
                                             .power = row.power,
                                             .counter = row.counter,
                                             .life = row.life,
                                             .colors = splitTexts(row.colors),
                                             .types = splitTexts(row.types),
                                             .attributes = splitTexts(row.attributes),
                                             .keywords = keywordsOf(row.keywords),
                                             .abilities = listOf(std::move(cardAbilities))});
  }
  return set;
}

CardRegistryMap nativeDefinitionsOf(const GeneratedCardSet& set) {
  std::vector<CardRegistryMap::Entry> entries;
  entries.reserve(set.ids.size());
  for (const auto& id : set.ids) {
    const CardDefinition* definition = set.find(id);
    if (definition == nullptr) throw StateError("The generated card table has no definition for " + id + ".");
    entries.emplace_back(id, definition);
  }
  return CardRegistryMap(std::move(entries));
}

}  // namespace zelk::engine::detail
