#pragma once

// What a match looks like on the wire for one recipient: the compact state of
// the recipient's projection, and the decks
// the pool's starter sets give until players bring their own.

#include <boost/json.hpp>

#include <string>
#include <vector>

#pragma push_macro("slots")
#undef slots
#include "game_engine.h"
#include "models/match_setup.h"
#pragma pop_macro("slots")
#include "online_envelope.h"

#include <optional>

namespace zelk::server {

// One message of the match flow, a reply when it carries the request's id.
[[nodiscard]] protocol::OnlineEnvelope roomEnvelope(std::string type, boost::json::object payload = {},
                                                   std::optional<std::string> requestId = std::nullopt);

// The definitions of a match that the client's built-in table does not hold as
// they are; the client lays what it is sent over its own table.
[[nodiscard]] engine::GameEngine::CardTable carriedDefinitions(const engine::GameState& state);

// The compact state of what the player may see: no hidden card of the other
// player (but the hands their owners show), no shuffle state; players keyed by id.
[[nodiscard]] boost::json::object compactStateFor(const engine::GameState& state, const std::string& playerId,
                                                  const engine::GameEngine::CardTable& carried,
                                                  const std::vector<std::string>& shownHandPlayerIds = {});

// The projection with the real hands of the players named, as their owners chose
// to show them, and the definitions those cards need.
[[nodiscard]] engine::GameState withShownHands(const engine::GameState& projected, const engine::GameState& state,
                                               const std::vector<std::string>& shownHandPlayerIds);

// The deck of a starter set named "starter-stNN" (any other id gives the first
// starter set): its Leader and its other cards, four copies each, up to 50.
[[nodiscard]] engine::PlayerLoadout starterDeckLoadout(const std::string& deckId, std::string playerId,
                                                       std::string displayName);
[[nodiscard]] std::string starterDeckName(const std::string& deckId);

}  // namespace zelk::server
