#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cards/card_definition.h"
#include "cards/generated_card_rows.h"
#include "ordered_map.h"

namespace zelk::engine {

// A card id and the built-in definition it names. The definitions are constants that live
// for the whole process, so every table of them holds references, never copies.
using CardRegistryMap = OrderedMap<std::string, const CardDefinition*>;

namespace detail {

// One set's constant definitions, in ascending id order, with their ids beside them.
struct GeneratedCardSet {
  std::vector<std::string> ids;
  std::vector<CardDefinition> definitions;

  // The set's definition of the exact id, or null.
  [[nodiscard]] const CardDefinition* find(std::string_view id) const;
};

// A card row's abilities are the ability rows from its first one on.
[[nodiscard]] GeneratedCardSet buildGeneratedCardSet(const GeneratedRows& rows);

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
