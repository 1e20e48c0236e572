#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_definition.h"
#include "ordered_map.h"

namespace zelk::engine {

// A card id and the built-in definition it names. The definitions are constants that live
// for the whole process, so every table of them holds references, never copies.
using CardRegistryMap = OrderedMap<std::string, const CardDefinition*>;

namespace detail {

// The generated tables are plain constant rows, so that the card pool compiles in
// seconds; a set's definitions are built from them the first time the set is read.
// Lists of texts are written joined by '|'.
struct GeneratedAbilityRow {
  const char* key;
  AbilityWindow window;
  // 0: the timing that the window implies; 1: a custom timing read from the window
  // alone; from 2: an entry of the custom timing table.
  std::uint8_t timing;
  std::uint8_t effect;
  std::uint8_t effectCount;
  std::int32_t amount;
  std::uint8_t conditions[3];
  std::uint8_t costs[3];
  // 1: optional, 2: once per turn, 4: resolved at once when the card is played, 8: the
  // very ability of the row before it, listed once more.
  std::uint8_t flags;
};

struct GeneratedCardRow {
  const char* id;
  const char* name;
  CardType type;
  std::int16_t cost;
  std::int32_t power;
  std::int16_t counter;
  std::int16_t life;
  const char* colors;
  const char* types;
  const char* attributes;
  // One bit per CardKeyword, by position.
  std::uint8_t keywords;
  std::uint16_t firstAbility;
  std::uint8_t abilityCount;
};

inline constexpr std::uint8_t generatedOptional = 1;
inline constexpr std::uint8_t generatedOncePerTurn = 2;
inline constexpr std::uint8_t generatedImmediate = 4;
inline constexpr std::uint8_t generatedRepeat = 8;

// One set's constant definitions, in ascending id order, with their ids beside them.
struct GeneratedCardSet {
  std::vector<std::string> ids;
  std::vector<CardDefinition> definitions;

  // The set's definition of the exact id, or null.
  [[nodiscard]] const CardDefinition* find(std::string_view id) const;
};

// A card row's abilities are the ability rows from its first one on.
[[nodiscard]] GeneratedCardSet buildGeneratedCardSet(std::span<const GeneratedCardRow> cards,
                                                     std::span<const GeneratedAbilityRow> abilities);

// The set's map in its id order. Throws a state error, storing nothing, for an id
// without a definition.
[[nodiscard]] CardRegistryMap nativeDefinitionsOf(const GeneratedCardSet& set);

// An ability put in the form its JSON reads back as: the authored timing beside the
// window and event filter that the engine dispatches on.
[[nodiscard]] AbilityDefinition inAuthoredForm(AbilityDefinition ability);

// The generated sets in joining order: code ("TW01", "P") and the set's definitions.
struct GeneratedCardSetEntry {
  std::string_view code;
  const GeneratedCardSet& (*cardSet)();
  const CardRegistryMap& (*nativeDefinitions)();
};
[[nodiscard]] std::span<const GeneratedCardSetEntry> generatedCardSets();

}  // namespace detail
}  // namespace zelk::engine
