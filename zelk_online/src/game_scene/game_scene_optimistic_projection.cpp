#include "game_scene/game_scene_view_model.h"

namespace zelk::online::game_scene {

// The local projection edits scene records without the engine. Until its rules exist,
// every action is blocked, so a snapshot without a public state shows the server's state.

std::optional<std::string> SceneViewModel::localOptimisticFallbackBlockReason(const engine::GameAction& action) const {
  if (action.playerId != viewerPlayerId) return "other_player";
  return "local_projection_unavailable";
}

SceneViewModel SceneViewModel::projectOptimisticAction(const engine::GameAction&) const { return *this; }

std::optional<engine::PieceMotionIntent> SceneViewModel::projectableRevealedHandArrival(
    const engine::GameAction&) const {
  return std::nullopt;
}

}  // namespace zelk::online::game_scene
