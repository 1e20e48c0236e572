/*
 * Decides whether and how far an action is shown before the server answers, and adds face-down
 * draws to its predicted motions. The mode looks at who acts and at what the view model offers;
 * the level then grades the action against the public state.
 */
#include "game_scene/scene_optimistic_policy.h"

#include "game_engine.h"
#include "game_scene/scene_projection.h"

namespace zelk::online::game_scene {

// Only the viewer's own actions are projected. Without a public state, the view model's own
// fallback must accept the action.
SceneOptimisticMode optimisticModeForAction(const engine::GameAction& action, const SceneViewModel* viewModel) {
  if (!viewModel) return SceneOptimisticMode::noLocalProjection;
  if (action.playerId != viewModel->viewerPlayerId) return SceneOptimisticMode::noLocalProjection;
  if (viewModel->publicState) return SceneOptimisticMode::project;
  if (viewModel->canApplyLocalOptimisticFallback(action)) return SceneOptimisticMode::project;
  return SceneOptimisticMode::noLocalProjection;
}

namespace detail {

// Tested from strongest to weakest, so a complete projection wins over a prefix. Predictable piece
// motions alone still count as a prefix.
SceneOptimisticProjectionLevel sceneOptimisticProjectionLevel(const engine::GameAction& action,
                                                              const engine::PublicGameStateView& state,
                                                              const engine::PlayerGameView& view) {
  if (canProjectScenePublicAction(action, state, view)) return SceneOptimisticProjectionLevel::complete;
  if (engine::GameEngine::projectDeterministicActionPrefix(state, action)) {
    return SceneOptimisticProjectionLevel::deterministicPrefix;
  }
  if (canProjectOptimisticPieceMotions(view, action)) return SceneOptimisticProjectionLevel::deterministicPrefix;
  return SceneOptimisticProjectionLevel::serverOnly;
}

ImmutableList<engine::PieceMotionIntent> withOptimisticAnonymousHandArrivals(
    const engine::GameAction& action, const ImmutableList<engine::PieceMotionIntent>& intents,
    const engine::PlayerGameView& before) {
  // An own deck-to-hand motion outside a pending effect means that the draw is already predicted;
  // adding more would show it twice.
  for (const auto& intent : intents) {
    if (intent.ownerPlayerId == action.playerId && intent.source.zone == engine::PieceMotionZone::deck &&
        !intent.source.pendingEffectId && intent.destination.zone == engine::PieceMotionZone::hand) {
      return intents;
    }
  }
  const std::int64_t count = optimisticAnonymousDrawAmount(before, action);
  if (count <= 0) return intents;
  const engine::PlayerSummaryView* actor = nullptr;
  for (const auto& summary : before.players) {
    if (!actor && summary.playerId == action.playerId) actor = &summary;
  }
  if (!actor) return intents;
  std::int64_t step = 0;
  // The draws start one step after the latest existing motion: steps 0 and 1 give 2, an empty list
  // gives 0.
  for (const auto& intent : intents) step = std::max(step, intent.step + 1);
  std::vector<engine::PieceMotionIntent> next = intents.vector();
  const std::string group = "optimistic-draw:" + action.playerId;
  for (std::int64_t i = 0; i < count; ++i) {
    // Cards land behind the present hand: with five in hand, two draws take indexes 5 and 6. The
    // cards stay face down because their identity is unknown, and a timing group is set only from
    // two cards on.
    next.push_back(engine::PieceMotionIntent{
        .motionId = group + ":" + std::to_string(i),
        .kind = engine::PieceMotionKind::card,
        .ownerPlayerId = action.playerId,
        .source = {.zone = engine::PieceMotionZone::deck, .bottom = false},
        .destination = {.zone = engine::PieceMotionZone::hand, .index = actor->handCount + i, .bottom = false},
        .step = step,
        .causeInstanceId = action.cardInstanceId,
        .sourceFaceUp = false,
        .timingGroupId = count >= 2 ? std::optional<std::string>(group) : std::nullopt,
        .timingOrdinal = i});
  }
  return ImmutableList<engine::PieceMotionIntent>(std::move(next));
}

}  // namespace detail

}  // namespace zelk::online::game_scene
