#include "game_scene/scene_drop_geometry.h"

#include <algorithm>

namespace zelk::online::game_scene {

namespace {

std::optional<SceneBoardDropTarget> lastTargetAt(const std::vector<SceneBoardDropTarget>& targets, double x, double y) {
  for (auto target = targets.rbegin(); target != targets.rend(); ++target) {
    if (target->rect.contains(x, y)) return *target;
  }
  return std::nullopt;
}

}  // namespace

std::optional<SceneBoardDropTarget> SceneDropGeometry::selfTargetAt(double x, double y) const {
  return lastTargetAt(ownTargets, x, y);
}

std::optional<SceneBoardDropTarget> SceneDropGeometry::opponentTargetAt(double x, double y) const {
  return lastTargetAt(opponentTargets, x, y);
}

std::optional<SceneBoardDropTarget> SceneDropGeometry::selfCharacterTargetAt(double x, double y) const {
  auto target = selfTargetAt(x, y);
  if (target && target->isLeader) return std::nullopt;
  return target;
}

bool SceneDropGeometry::acceptsHandCardDrop(const SceneHandCard* handCard, double x, double y) const {
  if (!handCard || !handCard->card) return false;
  switch (handCard->card->category()) {
    case cards::CardCategory::character:
      return characterAreaRect.contains(x, y);
    case cards::CardCategory::stage:
      return stageRect.contains(x, y);
    case cards::CardCategory::event:
      return eventRect.contains(x, y);
    default:
      return false;
  }
}

SceneRect boundingSceneRect(const std::vector<SceneRect>& rects) {
  if (rects.empty()) return {};
  SceneRect bounds = rects.front();
  for (const auto& rect : rects) {
    bounds.left = std::min(bounds.left, rect.left);
    bounds.top = std::min(bounds.top, rect.top);
    bounds.right = std::max(bounds.right, rect.right);
    bounds.bottom = std::max(bounds.bottom, rect.bottom);
  }
  return bounds;
}

}  // namespace zelk::online::game_scene
