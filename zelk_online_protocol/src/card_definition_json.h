#pragma once

// The JSON object of a card's rules data, as match states and decks carry it.

#include "cards/card_definition.h"

#include <boost/json.hpp>

namespace zelk::protocol {

// Every key for every card, abilities included.
[[nodiscard]] boost::json::object cardDefinitionToJson(const engine::CardDefinition& card);
// Every key is read and checked before the card's type chooses which of them the card
// keeps: a leader has no cost or counter, a character no life, an event or stage
// neither power, counter, life, attributes nor keywords, and an unknown card only its
// id.
[[nodiscard]] engine::CardDefinition cardDefinitionFromJson(const boost::json::object& json);

}  // namespace zelk::protocol
