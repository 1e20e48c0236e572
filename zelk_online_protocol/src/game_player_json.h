#pragma once

// The JSON objects of one player's zones and of the card records that fill them.

#include "models/card_instances.h"
#include "models/game_player.h"

#include <boost/json.hpp>

namespace zelk::protocol {

[[nodiscard]] boost::json::object gamePlayerToJson(const engine::GamePlayer& player);
[[nodiscard]] boost::json::object gameCardToJson(const engine::GameCard& card);
[[nodiscard]] boost::json::object boardCardToJson(const engine::BoardCard& card);
[[nodiscard]] boost::json::object stageCardToJson(const engine::StageCard& card);
[[nodiscard]] boost::json::object lifeCardToJson(const engine::LifeCard& card);
[[nodiscard]] boost::json::object donCardToJson(const engine::DonCard& card);
// Also the form of a cost change that ends with a player's turn.
[[nodiscard]] boost::json::object turnEndPowerModifierToJson(const engine::TurnEndPowerModifier& modifier);
[[nodiscard]] boost::json::object turnEndKeywordModifierToJson(const engine::TurnEndKeywordModifier& modifier);

[[nodiscard]] engine::GamePlayer gamePlayerFromJson(const boost::json::object& json);
[[nodiscard]] engine::GameCard gameCardFromJson(const boost::json::object& json);
[[nodiscard]] engine::BoardCard boardCardFromJson(const boost::json::object& json);
[[nodiscard]] engine::StageCard stageCardFromJson(const boost::json::object& json);
[[nodiscard]] engine::LifeCard lifeCardFromJson(const boost::json::object& json);
// `rested` is the one flag of these records that must be present.
[[nodiscard]] engine::DonCard donCardFromJson(const boost::json::object& json);
// A missing expiry player reads as the empty text.
[[nodiscard]] engine::TurnEndPowerModifier turnEndPowerModifierFromJson(const boost::json::object& json);
// Unlike a power change, the expiry player is required.
[[nodiscard]] engine::TurnEndKeywordModifier turnEndKeywordModifierFromJson(const boost::json::object& json);

}  // namespace zelk::protocol
