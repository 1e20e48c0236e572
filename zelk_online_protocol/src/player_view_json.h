#pragma once

// The JSON objects of what one viewer may see of a match, as the engine projected it,
// and of the records that travel with it: player summaries, legal-action hints and the
// effect labels on cards. The codec neither adds nor removes anything: hiding is the
// projection's work.

#include "models/card_effect_label.h"
#include "models/game_action_hint.h"
#include "models/player_game_view.h"
#include "ordered_map.h"

#include <boost/json.hpp>

#include <string>

namespace zelk::protocol {

[[nodiscard]] boost::json::object playerGameViewToJson(const engine::PlayerGameView& view);
[[nodiscard]] engine::PlayerGameView playerGameViewFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object playerSummaryViewToJson(const engine::PlayerSummaryView& summary);
[[nodiscard]] engine::PlayerSummaryView playerSummaryViewFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object revealedLifeCardViewToJson(const engine::RevealedLifeCardView& view);
[[nodiscard]] engine::RevealedLifeCardView revealedLifeCardViewFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object publicGameStateViewToJson(const engine::PublicGameStateView& view);
[[nodiscard]] engine::PublicGameStateView publicGameStateViewFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object gameActionHintToJson(const engine::GameActionHint& hint);
[[nodiscard]] engine::GameActionHint gameActionHintFromJson(const boost::json::object& json);
[[nodiscard]] boost::json::object cardEffectLabelToJson(const engine::CardEffectLabel& label);
[[nodiscard]] engine::CardEffectLabel cardEffectLabelFromJson(const boost::json::object& json);

using CardEffectLabelsByInstanceId = engine::OrderedMap<std::string, engine::ImmutableList<engine::CardEffectLabel>>;
// One member per instance, an empty list included.
[[nodiscard]] boost::json::object cardEffectLabelsByInstanceIdToJson(const CardEffectLabelsByInstanceId& labels);
// Absent or null gives an empty map; a null list an empty list.
[[nodiscard]] CardEffectLabelsByInstanceId cardEffectLabelsByInstanceIdFromJson(const boost::json::value& value);

}  // namespace zelk::protocol
