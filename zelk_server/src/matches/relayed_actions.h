#pragma once

// An applied action as another viewer may be told of it: every card it names
// that the viewer cannot see is named by the viewer's own positional id (the id
// the viewer's state gives that card's place), or left out when it has none.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

// One viewer's relayed action, found when first asked for by whichever thread asks
// first: most often a worker writing out the viewer's message, so that the event loop
// does not project the viewer's states for an action that names a card they cannot see.
// Once found, it lets go of the states and projections it was found from.
class RelayedAction {
 public:
  // The action as it is, for the player who took it.
  explicit RelayedAction(engine::GameAction action);
  RelayedAction(std::shared_ptr<const engine::GameState> before, std::shared_ptr<const engine::GameState> after,
                engine::GameAction action, std::string viewerId, std::shared_ptr<const ViewerProjection> shownBefore,
                std::shared_ptr<const ViewerProjection> shownAfter);
  RelayedAction(const RelayedAction&) = delete;
  RelayedAction& operator=(const RelayedAction&) = delete;

  [[nodiscard]] const engine::GameAction& action() const;

 private:
  struct Sources {
    std::shared_ptr<const engine::GameState> before;
    std::shared_ptr<const engine::GameState> after;
    std::string viewerId;
    std::shared_ptr<const ViewerProjection> shownBefore;
    std::shared_ptr<const ViewerProjection> shownAfter;
  };

  mutable std::once_flag found_;
  mutable std::optional<Sources> sources_;
  mutable engine::GameAction action_;
};

}  // namespace zelk::server
