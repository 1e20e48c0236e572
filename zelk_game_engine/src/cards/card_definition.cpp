/*
 * Builds card definitions through one named constructor for each kind of card and looks up printed
 * keywords. Each constructor takes its fields by value and moves the strings and lists on, so a
 * caller that passes a temporary avoids copying them. What a kind does not set keeps the default
 * from the struct.
 */
#include "cards/card_definition.h"

#include <algorithm>
#include <utility>

namespace zelk::engine {
namespace {

// Shared by event and stage, which differ only in type.
CardDefinition eventOrStage(CardDefinition::EventOrStageFields fields, CardType type) {
  return CardDefinition{
      .id = std::move(fields.id),
      .name = std::move(fields.name),
      .type = type,
      .cost = fields.cost,
      .colors = std::move(fields.colors),
      .types = std::move(fields.types),
      .abilities = std::move(fields.abilities),
  };
}

}  // namespace

// Only the id can vary; costs, power and life stay 0 and the lists empty.
CardDefinition CardDefinition::unknown(std::string id) {
  return CardDefinition{.id = std::move(id), .name = "Unknown card", .type = CardType::unknown};
}

// A leader gets no cost or counter, so both read as 0.
CardDefinition CardDefinition::leader(LeaderFields fields) {
  return CardDefinition{
      .id = std::move(fields.id),
      .name = std::move(fields.name),
      .type = CardType::leader,
      .power = fields.power,
      .life = fields.life,
      .colors = std::move(fields.colors),
      .types = std::move(fields.types),
      .attributes = std::move(fields.attributes),
      .keywords = std::move(fields.keywords),
      .abilities = std::move(fields.abilities),
  };
}

CardDefinition CardDefinition::character(CharacterFields fields) {
  return CardDefinition{
      .id = std::move(fields.id),
      .name = std::move(fields.name),
      .type = CardType::character,
      .cost = fields.cost,
      .power = fields.power,
      .counter = fields.counter,
      .colors = std::move(fields.colors),
      .types = std::move(fields.types),
      .attributes = std::move(fields.attributes),
      .keywords = std::move(fields.keywords),
      .abilities = std::move(fields.abilities),
  };
}

CardDefinition CardDefinition::event(EventOrStageFields fields) { return eventOrStage(std::move(fields), CardType::event); }

CardDefinition CardDefinition::stage(EventOrStageFields fields) { return eventOrStage(std::move(fields), CardType::stage); }

// A linear search, false for an empty list, as events, stages and unknown cards have when built
// here.
bool CardDefinition::hasKeyword(CardKeyword keyword) const {
  return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

}  // namespace zelk::engine
