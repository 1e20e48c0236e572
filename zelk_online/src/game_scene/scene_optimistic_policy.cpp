#include "game_scene/scene_optimistic_policy.h"

namespace zelk::online::game_scene {

SceneOptimisticMode optimisticModeForAction(const engine::GameAction& action, const SceneViewModel* viewModel) {
  if (!viewModel) return SceneOptimisticMode::noLocalProjection;
  if (action.playerId != viewModel->viewerPlayerId) return SceneOptimisticMode::noLocalProjection;
  if (viewModel->publicState) return SceneOptimisticMode::project;
  if (viewModel->canApplyLocalOptimisticFallback(action)) return SceneOptimisticMode::project;
  return SceneOptimisticMode::noLocalProjection;
}

namespace detail {

SceneOptimisticProjectionLevel sceneOptimisticProjectionLevel(const engine::GameAction&,
                                                              const engine::PublicGameStateView&,
                                                              const engine::PlayerGameView&) {
  // Until the safety tests of the projection exist, every action waits for the server.
  return SceneOptimisticProjectionLevel::serverOnly;
}

ImmutableList<engine::PieceMotionIntent> withOptimisticAnonymousHandArrivals(
    const engine::GameAction&, const ImmutableList<engine::PieceMotionIntent>& intents,
    const engine::PlayerGameView&) {
  return intents;
}

}  // namespace detail

}  // namespace zelk::online::game_scene
