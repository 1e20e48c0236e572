#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game_scene/scene_geometry.h"

namespace zelk::online::game_scene {

// A row of cards of one kind, left to right with one common step, overlapping when the
// lane is too narrow.
class SceneLaneLayout {
 public:
  SceneLaneLayout(SceneRect laneRect, SceneSize cardSize, std::int64_t count, double maximumStep, bool centred)
      : laneRect_(laneRect), cardSize_(cardSize), count_(count), maximumStep_(maximumStep), centred_(centred) {}

  // Cards never spread further apart than edge to edge.
  [[nodiscard]] static SceneLaneLayout hand(SceneSize cardSize, bool centred, std::int64_t count, SceneRect laneRect);
  // Ten DON!! cards fill the lane from edge to edge.
  [[nodiscard]] static SceneLaneLayout don(SceneSize cardSize, std::int64_t count, SceneRect laneRect);

  [[nodiscard]] const SceneRect& laneRect() const { return laneRect_; }
  [[nodiscard]] const SceneSize& cardSize() const { return cardSize_; }
  [[nodiscard]] std::int64_t count() const { return count_; }
  [[nodiscard]] double maximumStep() const { return maximumStep_; }
  [[nodiscard]] bool centred() const { return centred_; }

  [[nodiscard]] double step() const;
  [[nodiscard]] double visualWidth() const;
  [[nodiscard]] double leadingOffset() const;
  [[nodiscard]] bool hasOverlap() const;
  // Not clamped: indexes at or past the count give the slots right of the last card.
  [[nodiscard]] SceneRect rectForIndex(std::int64_t index) const;
  [[nodiscard]] std::vector<SceneRect> rects() const;

  // Where a card from outside the lane lands, 0..count.
  [[nodiscard]] std::int64_t insertionIndexForRect(const SceneRect& rect) const;
  // The new index of a card moved within its own lane.
  [[nodiscard]] std::int64_t insertionIndexForDraggedCard(std::int64_t currentIndex, const SceneRect& rect) const;

 private:
  [[nodiscard]] std::int64_t slotNearest(const SceneRect& rect) const;

  SceneRect laneRect_;
  SceneSize cardSize_;
  std::int64_t count_;
  double maximumStep_;
  bool centred_;
};

// The first rectangle whose horizontal centre lies right of x (a centre at x counts as
// left of it); the list's length when none does.
[[nodiscard]] std::int64_t insertionIndexAgainstRemainingLaneItems(const std::vector<SceneRect>& rects, double x);

// The items the predicate picks are painted last, on top; the list itself comes back when
// nothing would move.
template <typename T>
[[nodiscard]] std::vector<T> scenePaintOrderForCardEffects(const std::vector<T>& items, bool keepOrder,
                                                           const std::function<bool(const T&)>& picked) {
  if (keepOrder || items.size() <= 1) return items;
  std::vector<T> unpicked;
  std::vector<T> chosen;
  for (const auto& item : items) (picked(item) ? chosen : unpicked).push_back(item);
  if (unpicked.empty() || chosen.empty()) return items;
  unpicked.insert(unpicked.end(), chosen.begin(), chosen.end());
  return unpicked;
}

}  // namespace zelk::online::game_scene
