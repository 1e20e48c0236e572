#include "cards/zelk_card_registry.h"

#include <unordered_map>
#include <vector>

namespace zelk::engine {
namespace {

// Every built-in definition by the exact text of its id. The keys view the ids held by the
// table of all definitions, which lives for the whole process, so a lookup allocates nothing.
using DefinitionIndex = std::unordered_map<std::string_view, const CardDefinition*>;

DefinitionIndex definitionIndex() {
  const CardRegistryMap& all = detail::allDefinitions();
  DefinitionIndex index;
  index.reserve(all.size());
  for (const auto& [id, definition] : all) index.emplace(id, definition);
  return index;
}

CardRegistryMap joinedNativeDefinitions() {
  std::vector<CardRegistryMap::Entry> entries;
  for (const auto& set : detail::generatedCardSets()) {
    for (const auto& entry : set.nativeDefinitions()) entries.push_back(entry);
  }
  return CardRegistryMap(std::move(entries));
}

CardRegistryMap allDefinitionsTable() {
  std::vector<CardRegistryMap::Entry> entries;
  for (const auto& set : detail::generatedCardSets()) {
    const detail::GeneratedCardSet& cards = set.cardSet();
    for (std::size_t i = 0; i < cards.ids.size(); ++i) entries.emplace_back(cards.ids[i], &cards.definitions[i]);
  }
  return CardRegistryMap(std::move(entries));
}

}  // namespace

const CardRegistryMap& ZelkCardRegistry::nativeDefinitions() {
  static const CardRegistryMap joined = joinedNativeDefinitions();
  return joined;
}

const CardDefinition* ZelkCardRegistry::definition(std::string_view id) {
  static const DefinitionIndex index = definitionIndex();
  const auto found = index.find(id);
  return found == index.end() ? nullptr : found->second;
}

namespace detail {

const CardRegistryMap& allDefinitions() {
  static const CardRegistryMap table = allDefinitionsTable();
  return table;
}

}  // namespace detail
}  // namespace zelk::engine
