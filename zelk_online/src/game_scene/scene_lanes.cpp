/*
 * Turns a lane rectangle, a card size and a count into card positions, and turns a dropped
 * rectangle back into an index. Both directions rest on step() and leadingOffset(), so a drop is
 * measured on the same grid that rectForIndex draws. Nothing is cached; the values are worked out
 * again on each call.
 */
#include "game_scene/scene_lanes.h"

#include <algorithm>
#include <cmath>

namespace zelk::online::game_scene {

SceneLaneLayout SceneLaneLayout::hand(SceneSize cardSize, bool centred, std::int64_t count, SceneRect laneRect) {
  return {laneRect, cardSize, count, cardSize.width, centred};
}

// Ten cards leave nine gaps, hence the 9: a 1000 wide lane with 100 wide cards gives a maximum
// step of 100. Fewer cards keep that step and fill the lane from the left.
SceneLaneLayout SceneLaneLayout::don(SceneSize cardSize, std::int64_t count, SceneRect laneRect) {
  const double spare = laneRect.width() - cardSize.width;
  return {laneRect, cardSize, count, spare > 0 ? spare / 9 : 0, false};
}

// The spread shrinks only when the cards no longer fit: in a 500 wide lane with 100 wide hand
// cards, five cards get 400 / 4 = 100, nine get 400 / 8 = 50 and overlap by half. A lane no wider
// than a card gives 0.
double SceneLaneLayout::step() const {
  if (count_ <= 1) return 0;
  const double free = std::max(0.0, laneRect_.width() - cardSize_.width);
  return std::min(free / static_cast<double>(count_ - 1), maximumStep_);
}

double SceneLaneLayout::visualWidth() const {
  if (count_ < 1) return 0;
  return cardSize_.width + step() * static_cast<double>(count_ - 1);
}

double SceneLaneLayout::leadingOffset() const {
  if (!centred_) return 0;
  return std::max(0.0, (laneRect_.width() - visualWidth()) / 2);
}

bool SceneLaneLayout::hasOverlap() const { return count_ > 1 && step() < cardSize_.width; }

SceneRect SceneLaneLayout::rectForIndex(std::int64_t index) const {
  const double left = laneRect_.left + leadingOffset() + step() * static_cast<double>(index);
  return SceneRect::fromLTWH(left, laneRect_.top, cardSize_.width, cardSize_.height);
}

std::vector<SceneRect> SceneLaneLayout::rects() const {
  std::vector<SceneRect> result;
  for (std::int64_t i = 0; i < count_; ++i) result.push_back(rectForIndex(i));
  return result;
}

// Divides by step(), so callers must first make sure that it is above 0.
std::int64_t SceneLaneLayout::slotNearest(const SceneRect& rect) const {
  // std::round sends halves away from zero, so a centre halfway between slots takes the higher one.
  return static_cast<std::int64_t>(
      std::round((rect.centerX() - laneRect_.left - leadingOffset() - cardSize_.width / 2) / step()));
}

// The result may equal count_, the place after the last card. Without a usable step, the lane's
// centre decides between first and last.
std::int64_t SceneLaneLayout::insertionIndexForRect(const SceneRect& rect) const {
  if (count_ <= 0) return 0;
  if (count_ > 1 && step() > 0) return std::clamp<std::int64_t>(slotNearest(rect), 0, count_);
  return rect.centerX() >= laneRect_.centerX() ? count_ : 0;
}

// The card already belongs to the lane, so on the stepped path the last index is count_ - 1.
std::int64_t SceneLaneLayout::insertionIndexForDraggedCard(std::int64_t currentIndex, const SceneRect& rect) const {
  if (count_ < 1) return 0;
  if (count_ > 1 && step() > 0) return std::clamp<std::int64_t>(slotNearest(rect), 0, count_ - 1);
  return std::clamp<std::int64_t>(currentIndex, 0, count_);
}

// The scan stops at the first match, so the rectangles must run left to right. Centres 50, 150,
// 250 with x = 150 give 2.
std::int64_t insertionIndexAgainstRemainingLaneItems(const std::vector<SceneRect>& rects, double x) {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (rects[i].centerX() > x) return static_cast<std::int64_t>(i);
  }
  return static_cast<std::int64_t>(rects.size());
}

}  // namespace zelk::online::game_scene
