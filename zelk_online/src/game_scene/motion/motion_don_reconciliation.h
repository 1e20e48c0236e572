#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game_scene/motion/motion_don_presentation.h"
#include "game_scene/motion/motion_snapshot.h"

namespace zelk::online::game_scene::motion {

// DON!! id -> rectangle of every cost-area DON!! of the player, in entry order.
[[nodiscard]] SceneDonLaneRects sceneCostLaneRectsForPlayer(const SceneMotionSnapshot& snapshot,
                                                            const std::string& playerId);
// Players in the order of their first cost-area DON!!.
[[nodiscard]] SceneDonLaneLayouts sceneCostLaneRectsByPlayer(const SceneMotionSnapshot& snapshot);
// The number after the last ":" of the slot key of the player's cost-area DON!! of that id.
[[nodiscard]] std::optional<std::int64_t> sceneCostDonIndexFor(const SceneMotionSnapshot& snapshot,
                                                               const std::string& playerId, const std::string& donId);
// A rested hit area is wider than tall: the upright card of the same centre.
[[nodiscard]] SceneRect sceneUprightRectForRestedHitRect(const SceneRect& rect);

// The descriptors a snapshot shows DON!! motions of: its optimistic actions, then the action the
// server acknowledged with it.
[[nodiscard]] std::vector<SceneMotionActionDescriptor> sceneDonPresentationDescriptors(
    const SceneMotionSnapshot& snapshot);

// Hands the DON!! intents of every action the current snapshot shows to the controller as moves,
// turns and cost-lane reflows; the controller merges what it already plays. Answers the drag
// release origins the moves started from.
IdSet reconcileDonPresentation(SceneDonPresentationController& controller, const SceneMotionSnapshot& previous,
                               const SceneMotionSnapshot& current,
                               const engine::OrderedMap<std::string, SceneRect>* laneMotionCurrentRects);

}  // namespace zelk::online::game_scene::motion
