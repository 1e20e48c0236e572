#pragma once

// An applied action as another viewer may be told of it: every card it names
// that the viewer cannot see is named by the viewer's own positional id (the id
// the viewer's state gives that card's place), or left out when it has none.

#include <functional>
#include <string>

#pragma push_macro("slots")
#undef slots
#include "game_engine.h"
#pragma pop_macro("slots")
#include "matches/match_wire_forms.h"

namespace zelk::server {

// The viewer's projection of a state, made when it is first asked for.
using ProjectionOf = std::function<const ViewerProjection&()>;

// `before` is the state the action was applied to and `after` the state it left;
// `shownBefore` and `shownAfter` give the viewer's projections of them, which are
// asked for only when the action names a card the viewer may not see as it is.
[[nodiscard]] engine::GameAction relayedActionFor(const engine::GameState& before, const engine::GameState& after,
                                                  const engine::GameAction& action, const std::string& viewerId,
                                                  const ProjectionOf& shownBefore, const ProjectionOf& shownAfter);

}  // namespace zelk::server
