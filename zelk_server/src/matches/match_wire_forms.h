#pragma once

// What a match looks like on the wire for one recipient: the compact state of
// the recipient's projection, and the decks
// the pool's starter sets give until players bring their own.

#include <boost/json.hpp>

#include <string>

#pragma push_macro("slots")
#undef slots
#include "game_engine.h"
#include "models/match_setup.h"
#pragma pop_macro("slots")

namespace zelk::server {

// The definitions of a match that the client's built-in table does not hold as
// they are; the client lays what it is sent over its own table.
[[nodiscard]] engine::GameEngine::CardTable carriedDefinitions(const engine::GameState& state);

// The compact state of what the player may see: no hidden card of the other
// player, no shuffle state; players keyed by id.
[[nodiscard]] boost::json::object compactStateFor(const engine::GameState& state, const std::string& playerId,
                                                  const engine::GameEngine::CardTable& carried);

// The deck of a starter set named "starter-stNN" (any other id gives the first
// starter set): its Leader and its other cards, four copies each, up to 50.
[[nodiscard]] engine::PlayerLoadout starterDeckLoadout(const std::string& deckId, std::string playerId,
                                                       std::string displayName);
[[nodiscard]] std::string starterDeckName(const std::string& deckId);

}  // namespace zelk::server
