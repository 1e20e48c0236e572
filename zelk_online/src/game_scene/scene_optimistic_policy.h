#pragma once

#include "game_scene/game_scene_view_model.h"

namespace zelk::online::game_scene {

// noLocalProjection: the action is only sent; project: it is also shown until settled.
enum class SceneOptimisticMode { noLocalProjection, project };

// How far an own queued action can be folded over the public state.
enum class SceneOptimisticProjectionLevel { complete, deterministicPrefix, serverOnly };

[[nodiscard]] SceneOptimisticMode optimisticModeForAction(const engine::GameAction& action,
                                                          const SceneViewModel* viewModel);

namespace detail {

[[nodiscard]] SceneOptimisticProjectionLevel sceneOptimisticProjectionLevel(const engine::GameAction& action,
                                                                            const engine::PublicGameStateView& state,
                                                                            const engine::PlayerGameView& view);

// The predicted motions of an action with the arrivals of cards the viewer cannot name.
[[nodiscard]] ImmutableList<engine::PieceMotionIntent> withOptimisticAnonymousHandArrivals(
    const engine::GameAction& action, const ImmutableList<engine::PieceMotionIntent>& intents,
    const engine::PlayerGameView& viewBefore);

}  // namespace detail

}  // namespace zelk::online::game_scene
