#include "cards/zelk_card_registry.h"

#include <vector>

namespace zelk::engine {
namespace {

// The set code of an id: everything before its hyphen.
std::string_view setCodeOf(std::string_view id) {
  const std::size_t hyphen = id.find('-');
  return hyphen == std::string_view::npos ? std::string_view() : id.substr(0, hyphen);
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
  const std::string_view code = setCodeOf(id);
  if (code.empty()) return nullptr;
  for (const auto& set : detail::generatedCardSets()) {
    if (set.code == code) return set.cardSet().find(id);
  }
  return nullptr;
}

namespace detail {

const CardRegistryMap& allDefinitions() {
  static const CardRegistryMap table = allDefinitionsTable();
  return table;
}

}  // namespace detail
}  // namespace zelk::engine
