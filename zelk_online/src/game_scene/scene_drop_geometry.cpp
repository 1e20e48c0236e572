/*
 * Turns the table fit and the scene shown into rectangles that a drag can be tested against, then
 * answers which target or area lies under a point. Playmat layouts are resolved from a board's
 * size, so their rectangles start at the board's own corner and are moved by its position before
 * use. The geometry is a snapshot: it has to be built again when the layout, the characters or the
 * Life count change.
 */
#include "game_scene/scene_drop_geometry.h"

#include <algorithm>

namespace zelk::online::game_scene {

namespace {

// Searching from the back makes the last listed target win. Leaders are listed first, so a
// Character overlapping its leader takes the drop.
std::optional<SceneBoardDropTarget> lastTargetAt(const std::vector<SceneBoardDropTarget>& targets, double x, double y) {
  for (auto target = targets.rbegin(); target != targets.rend(); ++target) {
    if (target->rect.contains(x, y)) return *target;
  }
  return std::nullopt;
}

std::vector<SceneBoardDropTarget> boardTargets(const ScenePlaymatLayout& layout, const SceneRect& board,
                                               const ScenePlayerView& side, bool mirror, double margin) {
  const auto shifted = [&](const SceneRect& rect) { return rect.translate(board.left, board.top); };
  std::vector<SceneBoardDropTarget> targets;
  targets.push_back({side.leader.instanceId, true,
                     shifted(layout.zoneRect(ScenePlaymatZone::leader, mirror)).inflate(margin)});
  const auto slots = layout.characterRects(mirror);
  // The loop stops at the shorter list: a Character beyond the last slot gets no target, and an
  // empty slot gets none either.
  for (std::size_t i = 0; i < side.characters.size() && i < slots.size(); ++i) {
    targets.push_back({side.characters[i].instanceId, false, shifted(slots[i]).inflate(margin)});
  }
  return targets;
}

}  // namespace

SceneDropGeometry SceneDropGeometry::fromTable(const SceneTableFit& fit, const SceneViewModel& viewModel) {
  const double margin = dropMargin(fit);
  const SceneRect& board = fit.selfBoardRect;
  const auto own = ScenePlaymatLayout::resolve(board.size());
  const auto shifted = [&](const SceneRect& rect) { return rect.translate(board.left, board.top); };
  // The list is taken by value, so the shift changes a copy and not the caller's rectangles.
  const auto shiftedAll = [&](std::vector<SceneRect> rects) {
    for (auto& rect : rects) rect = shifted(rect);
    return rects;
  };

  SceneDropGeometry geometry;
  geometry.cardSize = fit.cardSize;
  geometry.ownBoardRect = board;
  geometry.handLaneRect = fit.selfHandRect;
  geometry.costAreaLaneRect = shifted(own.costAreaLaneRect());
  geometry.deckRect = shifted(own.zoneRect(ScenePlaymatZone::deck)).inflate(margin);
  // A Life count of 0 is laid out as 1, so an emptied pile keeps a drop area.
  geometry.lifeRect =
      boundingSceneRect(shiftedAll(own.lifeRects(std::max<std::int64_t>(1, viewModel.self.lifeCount)))).inflate(margin);
  geometry.trashRect = shifted(own.zoneRect(ScenePlaymatZone::trash)).inflate(margin);
  geometry.characterSlotRects = shiftedAll(own.characterRects());
  // The margin is added once, around the box of all slots, while the slot rectangles themselves
  // stay without it. The box also covers the gaps between slots, so a card dropped there still
  // counts as on the area.
  geometry.characterAreaRect = boundingSceneRect(geometry.characterSlotRects).inflate(margin);
  geometry.stageRect = shifted(own.zoneRect(ScenePlaymatZone::stage)).inflate(margin);
  // Copies the trash area, so it must come after that has been set.
  geometry.eventRect = geometry.trashRect;
  geometry.ownTargets = boardTargets(own, board, viewModel.self, false, margin);
  const SceneRect& opponentBoard = fit.opponentBoardRect;
  // The opponent's side is resolved from its own board size and mirrored, so the two boards need
  // not be equally large.
  geometry.opponentTargets = boardTargets(ScenePlaymatLayout::resolve(opponentBoard.size()), opponentBoard,
                                          viewModel.opponent, true, margin);
  return geometry;
}

std::optional<SceneBoardDropTarget> SceneDropGeometry::selfTargetAt(double x, double y) const {
  return lastTargetAt(ownTargets, x, y);
}

std::optional<SceneBoardDropTarget> SceneDropGeometry::opponentTargetAt(double x, double y) const {
  return lastTargetAt(opponentTargets, x, y);
}

// As the leader is listed first, finding it on top means no Character target lies at this point,
// so nothing is lost by giving up.
std::optional<SceneBoardDropTarget> SceneDropGeometry::selfCharacterTargetAt(double x, double y) const {
  auto target = selfTargetAt(x, y);
  if (target && target->isLeader) return std::nullopt;
  return target;
}

bool SceneDropGeometry::acceptsHandCardDrop(const SceneHandCard* handCard, double x, double y) const {
  // A hand card without card data has no category to match, so no area takes it.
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
  // Starting from the first rectangle matters: a default one would pull the bounds towards its own
  // coordinates. An empty list returns that default rectangle.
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
