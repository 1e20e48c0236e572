#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cards/card_type.h"
#include "immutable_list.h"
#include "ordered_map.h"

namespace zelk::engine {

// Which cards qualify for an effect, a cost or a restriction. Every setting left at
// its default asks nothing; how a card is tested against it belongs to the card
// filter matcher.
struct EffectFilter {
  ImmutableList<CardType> cardTypes{};
  ImmutableList<std::string> colors{};
  ImmutableList<std::string> types{};
  ImmutableList<std::string> typeIncludes{};
  ImmutableList<std::string> attributes{};
  ImmutableList<std::string> excludedAttributes{};
  ImmutableList<CardKeyword> keywords{};
  ImmutableList<std::string> names{};
  ImmutableList<std::string> exactNames{};
  ImmutableList<std::string> excludedNames{};
  ImmutableList<std::string> excludedSelectionKeys{};
  std::optional<std::int64_t> minCost{};
  std::optional<std::int64_t> maxCost{};
  std::optional<std::int64_t> minBaseCost{};
  std::optional<std::int64_t> maxBaseCost{};
  OrderedMap<CardType, std::int64_t> maxCostByCardType{};
  std::optional<std::int64_t> minPower{};
  std::optional<std::int64_t> maxPower{};
  std::optional<std::int64_t> maxTotalPower{};
  std::optional<std::int64_t> minBasePower{};
  std::optional<std::int64_t> maxBasePower{};
  std::optional<std::int64_t> minAttachedDon{};
  bool maxCostByTotalLife = false;
  bool maxCostByOwnLife = false;
  bool maxCostByOpponentLife = false;
  bool maxCostByOwnDon = false;
  bool maxCostByOpponentDon = false;
  bool restedOnly = false;
  bool activeOnly = false;
  bool noBaseEffect = false;
  bool noWhenAttackingEffect = false;
  bool hasTrigger = false;
  bool costAppliesToCharactersOnly = false;
  std::optional<std::string> differentColorThanSelectionKey{};
  std::optional<std::string> sameNameAsSelectionKey{};
  bool excludeSource = false;
  ImmutableList<EffectFilter> anyOf{};

  // True when the filter asks nothing at all; an empty filter matches every known card.
  [[nodiscard]] bool isEmpty() const;

  // The one empty filter that every filter-typed field starts from.
  [[nodiscard]] static const EffectFilter& empty();

  friend bool operator==(const EffectFilter&, const EffectFilter&) = default;
};

}  // namespace zelk::engine
