#pragma once

#include <functional>

#include "game_scene/game_scene_drag_models.h"
#include "game_scene/scene_geometry.h"

namespace zelk::online::game_scene {

class GameSceneScreen;

namespace motion {
struct SceneMotionSnapshotInputs;
struct SceneMotionScopeConfig;
}  // namespace motion

// The shown screen's part of one motion-layer build: its release origins, hand-trash intents
// and counter groups for the snapshot; its flight duration, the lane views' live rectangles
// and its callbacks for the scope. A callback that comes after `alive` turned false does
// nothing; a grabbed flight goes to `grabFlight` with its payload and current rectangle.
void fillGameSceneMotionHooks(GameSceneScreen& screen, motion::SceneMotionSnapshotInputs& inputs,
                              motion::SceneMotionScopeConfig& config, const std::function<bool()>& alive,
                              std::function<void(const detail::SceneDragPayload&, const SceneRect&)> grabFlight);

}  // namespace zelk::online::game_scene
