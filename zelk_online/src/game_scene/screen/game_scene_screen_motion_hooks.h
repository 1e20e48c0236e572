#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game_scene/game_scene_drag_models.h"
#include "game_scene/scene_geometry.h"

namespace zelk::online::game_scene {

class GameSceneScreen;

namespace motion {
struct SceneMotionSnapshotInputs;
struct SceneMotionScopeConfig;
}  // namespace motion
namespace views {
struct SceneTableLaneMotion;
}  // namespace views

// The shown screen's part of one motion-layer build: its catalogue, release origins, hand-trash
// intents and counter groups for the snapshot; its flight duration, the lane views' live rectangles
// and its callbacks for the scope. A callback that comes after `alive` turned false does
// nothing; a grabbed flight goes to `grabFlight` with its payload and current rectangle.
void fillGameSceneMotionHooks(GameSceneScreen& screen, motion::SceneMotionSnapshotInputs& inputs,
                              motion::SceneMotionScopeConfig& config, const std::function<bool()>& alive,
                              std::function<void(const detail::SceneDragPayload&, const SceneRect&)> grabFlight);

// The shown screen's lane origins, the lanes' last drawn rectangles and its strip entrances,
// as the table's lane views read them; `entrancesSpent` hears the entrances a strip used.
[[nodiscard]] views::SceneTableLaneMotion gameSceneTableLaneMotion(
    const GameSceneScreen& screen, std::function<void(const std::vector<std::string>& ids)> entrancesSpent);

}  // namespace zelk::online::game_scene
