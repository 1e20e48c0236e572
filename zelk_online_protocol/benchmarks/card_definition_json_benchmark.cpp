/*
 * Measures how long a pool of generated card definitions takes to go from JSON text to objects and
 * back. The generators derive each field from an index, so runs work on the same data without
 * random numbers. The pool's text is built once and shared by the reading benchmarks; parsing
 * alone, parsing with reading, and reading alone are timed separately so their shares can be
 * compared. The writing benchmark goes the other way, from finished definitions to text.
 */
#include "card_definition_json.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace zelk::engine;

constexpr std::size_t poolSize = 2790;

// The remainder keeps the index within the enum's count. The cast relies on enumerators that run
// from 0 without gaps.
template <typename E>
E nth(std::size_t index) {
  return static_cast<E>(index % enumCount<E>());
}

// Different divisors switch the optional fields on independently, so the effects vary in shape and
// size. Type and target use the factors 7 and 5 so that they do not simply advance together.
EffectDefinition effect(std::size_t seed) {
  EffectDefinitionFields fields{.type = nth<EffectType>(seed * 7)};
  fields.target = nth<EffectTarget>(seed * 5);
  fields.amount = static_cast<std::int64_t>(seed % 5) * 1000;
  if (seed % 4 == 0) fields.keyword = nth<CardKeyword>(seed);
  if (seed % 3 == 0)
    fields.filter = {.cardTypes = {CardType::character}, .maxCost = static_cast<std::int64_t>(seed % 8)};
  // Replaces the whole filter when both conditions hold. Seed 15 first gets a maximum cost of 7,
  // then loses it to the filter with a colour and a power limit.
  if (seed % 5 == 0) fields.filter = {.colors = {"red"}, .typeIncludes = {"Navy"}, .maxPower = 5000};
  fields.selectionMode = nth<EffectSelectionMode>(seed);
  fields.powerDuration = nth<EffectPowerDuration>(seed);
  fields.modifierKind = nth<EffectModifierKind>(seed);
  fields.modifierOperation = nth<EffectModifierOperation>(seed);
  fields.selectedDestination = nth<EffectCardDestination>(seed);
  if (seed % 6 == 0) {
    fields.conditions = {AbilityCondition{.type = nth<AbilityConditionType>(seed), .amount = 2}};
  }
  if (seed % 9 == 0) {
    fields.choiceOptions = {EffectChoiceOption{"a", "Draw 1 card."}, EffectChoiceOption{"b", "K.O. a Character."}};
  }
  return EffectDefinition(fields);
}

AbilityDefinition ability(std::size_t card, std::size_t index) {
  // A card has at most three abilities, with index 0 to 2, so no two abilities share a seed: card
  // 5 uses 15, 16 and 17.
  const std::size_t seed = card * 3 + index;
  AbilityDefinition ability{.key = "tw-" + std::to_string(card) + "-" + std::to_string(index),
                            .window = AbilityWindow::onPlay};
  // Four shapes in turn: a window alone, a listed timing, a custom timing, and an activated
  // ability with costs. Between them they exercise different optional parts of the JSON.
  switch (seed % 4) {
    case 0:
      ability.window = nth<AbilityWindow>(seed);
      break;
    case 1:
      ability.window = AbilityWindow::onPlay;
      ability.effectType = AbilityEffectType::autoEffect;
      ability.activationTiming = nth<ActivationTiming>(seed);
      break;
    case 2:
      ability.window = AbilityWindow::onPlay;
      ability.effectType = AbilityEffectType::autoEffect;
      ability.activationTiming = ActivationTiming::custom;
      ability.customTiming =
          CustomTiming{.eventKind = nth<CustomTimingEventKind>(seed), .concerned = nth<AbilityTimingConcerned>(seed)};
      break;
    default:
      ability.window = AbilityWindow::activateMain;
      ability.costs = {
          CostDefinition{.action = CostAction::rest, .subject = CostSubject::source},
          CostDefinition{.action = CostAction::donMinus, .amount = 1 + static_cast<std::int64_t>(seed % 3)}};
      ability.oncePerTurn = true;
      break;
  }
  if (seed % 3 == 0) {
    ability.conditions = {AbilityCondition{.declaredKind = AbilityConditionKind::count,
                                           .declaredTarget = nth<AbilityConditionTarget>(seed),
                                           .declaredCheck = AbilityConditionCheck::atLeast,
                                           .amount = 2}};
  }
  std::vector<EffectDefinition> effects;
  // Gives one to three effects. Seed 5 leaves 2 when divided by 3, so it gets three effects, from
  // seeds 5, 6 and 7.
  for (std::size_t step = 0; step < 1 + seed % 3; ++step) effects.push_back(effect(seed + step));
  ability.effects = ImmutableList<EffectDefinition>(std::move(effects));
  ability.optional = seed % 2 == 0;
  return ability;
}

// A pool shaped like the card tables: mostly Characters, one to three abilities on
// most cards and a few vanilla cards.
CardDefinition card(std::size_t index) {
  // Numbers 120 cards to a set, which keeps the ids unique: index 119 is TW1-120, 120 is TW2-1 and
  // the last, 2789, is TW24-30.
  const std::string id = "TW" + std::to_string(index / 120 + 1) + "-" + std::to_string(index % 120 + 1);
  std::vector<AbilityDefinition> abilities;
  // Card 7 gets three abilities and card 8 none, as the remainder by 4 sets the number.
  for (std::size_t a = 0; a < index % 4; ++a) abilities.push_back(ability(index, a));
  ImmutableList<AbilityDefinition> list(std::move(abilities));
  const ImmutableList<std::string> colors =
      index % 3 == 0 ? ImmutableList<std::string>{"red", "green"} : ImmutableList<std::string>{"blue"};
  // Of ten cards in a row, one is a leader, two are events, one is a stage and six are characters,
  // whose costs run from 4 to 9.
  switch (index % 10) {
    case 0:
      return CardDefinition::leader({.id = id,
                                     .name = "Leader " + id,
                                     .power = 5000,
                                     .life = 4,
                                     .colors = colors,
                                     .types = {"Straw Crew"},
                                     .attributes = {"Slash"},
                                     .abilities = list});
    case 1:
    case 2:
      return CardDefinition::event(
          {.id = id, .name = "Event " + id, .cost = 2, .colors = colors, .types = {"Navy"}, .abilities = list});
    case 3:
      return CardDefinition::stage({.id = id, .name = "Stage " + id, .cost = 1, .colors = colors, .abilities = list});
    default:
      return CardDefinition::character(
          {.id = id,
           .name = "Character " + id,
           .cost = static_cast<std::int64_t>(index % 10),
           .power = static_cast<std::int64_t>(index % 9) * 1000,
           .counter = index % 2 == 0 ? 1000 : 0,
           .colors = colors,
           .types = {"Straw Crew", "Navy"},
           .attributes = {"Strike"},
           .keywords = index % 5 == 0 ? ImmutableList<CardKeyword>{CardKeyword::blocker} : ImmutableList<CardKeyword>{},
           .abilities = list});
  }
}

const std::string& poolText() {
  // Built on the first call and kept. The benchmarks fetch it before their loops, so generating
  // the cards is not part of the measured time.
  static const std::string text = [] {
    boost::json::array pool;
    for (std::size_t index = 0; index < poolSize; ++index) {
      pool.emplace_back(zelk::protocol::cardDefinitionToJson(card(index)));
    }
    return boost::json::serialize(pool);
  }();
  return text;
}

std::vector<CardDefinition> readPool(const boost::json::value& json) {
  std::vector<CardDefinition> cards;
  // Reserving the full size keeps regrowth of the vector out of the measured time.
  cards.reserve(json.as_array().size());
  for (const auto& item : json.as_array()) cards.push_back(zelk::protocol::cardDefinitionFromJson(item.as_object()));
  return cards;
}

// The floor: Boost.JSON's parse of the pool's text alone.
void BM_ParseCardPoolText(benchmark::State& run) {
  const auto& text = poolText();
  // DoNotOptimize keeps the compiler from dropping a result that nothing reads. The parsed value
  // is a temporary, so freeing it is timed too.
  for (auto _ : run) benchmark::DoNotOptimize(boost::json::parse(text));
  run.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseCardPoolText)->Unit(benchmark::kMillisecond);

// Text to definitions: the parse and the read of every card.
void BM_DecodeCardPool(benchmark::State& run) {
  const auto& text = poolText();
  // The parsed JSON and the cards are both released within the iteration, so their destruction
  // counts as well.
  for (auto _ : run) benchmark::DoNotOptimize(readPool(boost::json::parse(text)));
  run.counters["cards"] = static_cast<double>(poolSize);
}
BENCHMARK(BM_DecodeCardPool)->Unit(benchmark::kMillisecond);

// The read alone, from JSON already parsed.
void BM_ReadParsedCardPool(benchmark::State& run) {
  // Parsed once outside the loop, so the time covers the conversion to definitions but not the
  // text. Together with the parse benchmark it shows where the decoding time goes.
  const auto json = boost::json::parse(poolText());
  for (auto _ : run) benchmark::DoNotOptimize(readPool(json));
}
BENCHMARK(BM_ReadParsedCardPool)->Unit(benchmark::kMillisecond);

// The definitions are made before the loop, so the time covers building the JSON values and
// turning them into text. Each iteration starts with a new array, so its allocations are included.
void BM_WriteCardPool(benchmark::State& run) {
  std::vector<CardDefinition> cards;
  for (std::size_t index = 0; index < poolSize; ++index) cards.push_back(card(index));
  for (auto _ : run) {
    boost::json::array pool;
    pool.reserve(cards.size());
    for (const auto& definition : cards) pool.emplace_back(zelk::protocol::cardDefinitionToJson(definition));
    benchmark::DoNotOptimize(boost::json::serialize(pool));
  }
}
BENCHMARK(BM_WriteCardPool)->Unit(benchmark::kMillisecond);

}  // namespace
