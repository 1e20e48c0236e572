#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cards/ability_definition.h"
#include "cards/card_type.h"
#include "immutable_list.h"

namespace zelk::engine {

// The card id of a card whose identity the viewer may not know.
inline constexpr std::string_view unknownCardId = "__UNKNOWN__";

// A card's printed values and its abilities as data. The named constructors set what
// the kind of card does not use to 0 or to the empty list.
struct CardDefinition {
  std::string id;
  std::string name;
  CardType type;
  std::int64_t cost = 0;
  std::int64_t power = 0;
  std::int64_t counter = 0;
  std::int64_t life = 0;
  ImmutableList<std::string> colors{};
  ImmutableList<std::string> types{};
  ImmutableList<std::string> attributes{};
  ImmutableList<CardKeyword> keywords{};
  ImmutableList<AbilityDefinition> abilities{};

  struct LeaderFields {
    std::string id;
    std::string name;
    std::int64_t power;
    std::int64_t life;
    ImmutableList<std::string> colors{};
    ImmutableList<std::string> types{};
    ImmutableList<std::string> attributes{};
    ImmutableList<CardKeyword> keywords{};
    ImmutableList<AbilityDefinition> abilities{};
  };
  struct CharacterFields {
    std::string id;
    std::string name;
    std::int64_t cost;
    std::int64_t power;
    std::int64_t counter = 0;
    ImmutableList<std::string> colors{};
    ImmutableList<std::string> types{};
    ImmutableList<std::string> attributes{};
    ImmutableList<CardKeyword> keywords{};
    ImmutableList<AbilityDefinition> abilities{};
  };
  // Events and Stages have no power, counter, attributes or keywords.
  struct EventOrStageFields {
    std::string id;
    std::string name;
    std::int64_t cost;
    ImmutableList<std::string> colors{};
    ImmutableList<std::string> types{};
    ImmutableList<AbilityDefinition> abilities{};
  };

  // The placeholder of a hidden card: name "Unknown card", type unknown.
  [[nodiscard]] static CardDefinition unknown(std::string id = std::string(unknownCardId));
  [[nodiscard]] static CardDefinition leader(LeaderFields fields);
  [[nodiscard]] static CardDefinition character(CharacterFields fields);
  [[nodiscard]] static CardDefinition event(EventOrStageFields fields);
  [[nodiscard]] static CardDefinition stage(EventOrStageFields fields);

  // Printed keywords only; keywords granted during play come from the continuous effects.
  [[nodiscard]] bool hasKeyword(CardKeyword keyword) const;

  friend bool operator==(const CardDefinition&, const CardDefinition&) = default;
};

}  // namespace zelk::engine
