/*
 * Builds card definitions from constant generated rows and looks them up by id. Building walks the
 * card rows in order, turns each card's run of ability rows into definitions and leaves ids and
 * definitions in two parallel vectors. Lookup is a binary search over the ids, so the rows must
 * already be in ascending id order: nothing here sorts them. Malformed rows end in a StateError,
 * not in a partly filled set.
 */
#include "cards/generated_card_set.h"

#include <algorithm>
#include <array>
#include <utility>

#include "cards/generated_record_text.h"
#include "engine_errors.h"

namespace zelk::engine::detail {
namespace {

// "a|b" gives two texts and an empty string gives none. A closing bar adds nothing, since the loop
// stops once the rest is empty, but "a||b" keeps an empty text in the middle.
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

// Bit n stands for the keyword at position n: bits of 5 give the keywords at positions 0 and 2.
// Reordering CardKeyword would change what existing rows mean.
ImmutableList<CardKeyword> keywordsOf(std::uint8_t bits) {
  std::vector<CardKeyword> keywords;
  for (std::size_t position = 0; position < enumCount<CardKeyword>(); ++position) {
    if (bits & (1u << position)) keywords.push_back(static_cast<CardKeyword>(position));
  }
  return keywords.empty() ? ImmutableList<CardKeyword>{} : ImmutableList<CardKeyword>(std::move(keywords));
}

template <typename T>
ImmutableList<T> listOf(std::vector<T> items) {
  return items.empty() ? ImmutableList<T>{} : ImmutableList<T>(std::move(items));
}

template <typename E>
E enumAt(std::uint8_t position, const char* what) {
  // Checked before the cast, because casting an unlisted number would quietly yield a value that
  // has no name.
  if (position >= enumCount<E>()) throw StateError(std::string("A generated ") + what + " is out of range.");
  return static_cast<E>(position);
}

AbilityDefinition abilityOf(const GeneratedAbilityRow& row) {
  AbilityDefinition ability{.key = row.key, .window = enumAt<AbilityWindow>(row.window, "window")};
  // Kind 0 leaves the timing fields at their defaults. Kinds 1 and 2 both mark the ability as
  // custom, but only kind 2 reads the `timing` text.
  if (row.timingKind != 0) {
    ability.effectType = AbilityEffectType::autoEffect;
    ability.activationTiming = ActivationTiming::custom;
    if (row.timingKind == 2) ability.customTiming = customTimingFromText(row.timing);
  }
  ability.conditions = listOf(conditionsFromText(row.conditions));
  ability.costs = listOf(costsFromText(row.costs));
  ability.effects = listOf(effectsFromText(row.effects));
  if (ability.effects.empty()) throw StateError("A generated ability has no effect: " + ability.key + ".");
  ability.optional = (row.flags & generatedOptional) != 0;
  ability.oncePerTurn = (row.flags & generatedOncePerTurn) != 0;
  ability.resolutionMode =
      (row.flags & generatedImmediate) != 0 ? AbilityResolutionMode::immediate : AbilityResolutionMode::queued;
  return inAuthoredForm(std::move(ability));
}

}  // namespace

AbilityDefinition inAuthoredForm(AbilityDefinition ability) {
  // Both results are taken before the first assignment, so neither is worked out from a field that
  // has already been replaced.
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
  // The search yields the first id not less than the one asked for, which may be a different card,
  // so equality still has to be tested.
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
      // With a first ability of 10 and a count of 3, the card owns rows 10, 11 and 12.
      const std::size_t index = row.firstAbility + i;
      if (index >= abilities.size()) throw StateError("A generated ability index is out of range.");
      const bool repeat = (abilities[index].flags & generatedRepeat) != 0;
      if (repeat && cardAbilities.empty()) throw StateError("A generated ability repeats nothing.");
      // A repeat copies the ability just added and ignores the other columns of its own row. That
      // is why it cannot come first on a card.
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

// The map holds pointers into the set's `definitions`, so the set must outlive the map and that
// vector must not grow afterwards.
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
