#pragma once

// An applied action as another viewer may be told of it: every card it names
// that the viewer cannot see is named by the viewer's own positional id (the id
// the viewer's state gives that card's place), or left out when it has none.

#include <string>
#include <vector>

#pragma push_macro("slots")
#undef slots
#include "game_engine.h"
#pragma pop_macro("slots")

namespace zelk::server {

// `before` is the state the action was applied to and `after` the state it left;
// `shownHandPlayerIds` the players whose hand the viewer is shown as it is.
[[nodiscard]] engine::GameAction relayedActionFor(const engine::GameState& before, const engine::GameState& after,
                                                  const engine::GameAction& action, const std::string& viewerId,
                                                  const std::vector<std::string>& shownHandPlayerIds = {});

}  // namespace zelk::server
