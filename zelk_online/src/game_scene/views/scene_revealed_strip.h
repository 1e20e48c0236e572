#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_second_hand_strip.h"

namespace zelk::online::game_scene::views {

// The cards a pending choice reveals to the viewer, to pick from or put in order.
struct SceneRevealedStripInput {
  std::vector<SceneHandCard> cards{};
  SceneSize cardSize{};
  SceneRect laneRect{};
  double laneWidth = 0;
  std::chrono::microseconds flightDuration = std::chrono::milliseconds(230);
  std::chrono::microseconds tapDuration = std::chrono::milliseconds(300);
  SceneIdSet targetableIds{};
  bool interactive = false;
  // The choice offers deck placement: the cards may also be put in order.
  bool reorderable = false;
  // A packet of looked-at deck cards is being ordered.
  bool lookedDeckOrderActive = false;
  SceneIdSet selectedIds{};
  std::vector<std::string> selectionOrder{};
  SceneIdSet hiddenCardIds{};
  SceneIdSet retainedIds{};
  std::vector<std::string> displayOrder{};
  std::vector<std::string> workingOrder{};
  std::map<std::string, SceneLaneMotionOrigin> entranceOrigins{};
};

// The table's callbacks of the revealed strip; an empty one is none.
struct SceneRevealedStripCallbacks {
  std::function<void(const SceneIdSet& ids)> onEntranceOriginsConsumed{};
  std::function<void(const std::string& id)> onSelect{};
  std::function<void(const std::string& id, const SceneRect& rect)> onSelectWithRect{};
  std::function<void(const std::string& id)> onSecondaryTap{};
  std::function<void(const std::vector<std::string>& ids)> onOrderChanged{};
  std::function<void(const SceneHandCard& card)> onShowPreview{};
  std::function<void(const std::string& id)> onHidePreview{};
};

[[nodiscard]] SceneSecondHandKeys sceneRevealedStripKeys();
[[nodiscard]] SceneSecondHandStripInput sceneRevealedSecondHandInput(const SceneRevealedStripInput& input);
[[nodiscard]] SceneSecondHandCallbacks sceneRevealedSecondHandCallbacks(const SceneRevealedStripInput& input,
                                                                        const SceneRevealedStripCallbacks& callbacks);

enum class ScenePreparedHandSelectionMode { counter, handCost, handRevealCost, handRevealEffect, handTrash, handPlacement };

// The strip key and card key prefixes of a prepared-hand mode: counter cards
// have their own, every other mode shares the pending hand choice's.
struct ScenePreparedHandStripConfig {
  [[nodiscard]] static SceneSecondHandKeys forMode(ScenePreparedHandSelectionMode mode);
};

// The cards the viewer set aside from the hand for a pending choice.
struct ScenePreparedHandStripInput {
  ScenePreparedHandSelectionMode mode = ScenePreparedHandSelectionMode::counter;
  // In their current order.
  std::vector<SceneHandCard> cards{};
  SceneSize cardSize{};
  SceneRect laneRect{};
  double laneWidth = 0;
  std::chrono::microseconds flightDuration = std::chrono::milliseconds(230);
  std::chrono::microseconds tapDuration = std::chrono::milliseconds(300);
  SceneIdSet hiddenCardIds{};
  std::map<std::string, SceneLaneMotionOrigin> entranceOrigins{};
};

// The match screen's prepared-hand operations as the prepared strip reaches
// them. Rects are in screen coordinates.
class ScenePreparedHandOperations {
 public:
  virtual ~ScenePreparedHandOperations() = default;
  // Returns one prepared card to the hand, from its on-screen rect when known.
  virtual void releasePreparedHandCard(const std::string& id, const std::optional<SceneRect>& rect) = 0;
  virtual void recordPreparedHandCardRects(const std::string& id, const SceneRect& current, const SceneRect& slot) = 0;
  virtual void changePreparedHandOrder(const std::vector<std::string>& ids) = 0;
  // Returns the whole prepared selection to the hand.
  virtual void releasePreparedHandSelection() = 0;
};

// The prepared strip's other callbacks; an empty one is none.
struct ScenePreparedHandStripCallbacks {
  std::function<void(const SceneIdSet& ids)> onEntranceOriginsConsumed{};
  std::function<void(const SceneHandCard& card)> onShowPreview{};
  std::function<void(const std::string& id)> onHidePreview{};
};

[[nodiscard]] SceneSecondHandStripInput scenePreparedSecondHandInput(const ScenePreparedHandStripInput& input);
// Without operations the strip's cards only preview.
[[nodiscard]] SceneSecondHandCallbacks scenePreparedSecondHandCallbacks(ScenePreparedHandOperations* operations,
                                                                        const ScenePreparedHandStripCallbacks& callbacks);

}  // namespace zelk::online::game_scene::views
