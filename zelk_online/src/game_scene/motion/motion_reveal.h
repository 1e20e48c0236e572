#pragma once

#include <optional>
#include <string>

#include "game_scene/motion/motion_flight_rules.h"
#include "game_scene/motion/motion_layer.h"

namespace zelk::online::game_scene::motion {

// A Life card revealed to both players that the next snapshot shows on the board.
void addPublicLifeRevealBoardFlights(SceneMotionFlightSourceContext& context);

// The one card the TW10-058 reveal plays flies from its hand place, even an anonymous one.
void addTw10058SingleRevealHandToBoardFlights(SceneMotionFlightSourceContext& context,
                                              const SceneTw10058MotionContexts& contexts);

// The selected id of a resolve action that plays one card: exactly one non-empty value, and
// never the pair card alone.
[[nodiscard]] std::optional<std::string> tw10058SingleSelectedId(const engine::GameAction& action);

[[nodiscard]] std::optional<SceneMotionEntry> tw10058SingleRevealHandSource(
    const SceneMotionSnapshot& previous, const SceneMotionSnapshot& next, const std::string& playerId,
    const std::string& selectedId, const SceneMotionEntry& destination, bool preferRememberedContext,
    const SceneTw10058MotionContexts& contexts);

}  // namespace zelk::online::game_scene::motion
