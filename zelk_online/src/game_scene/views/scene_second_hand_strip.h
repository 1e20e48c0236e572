#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_hand_strip.h"

#include <functional>

namespace zelk::online::game_scene::views {

// The two last modes reorder: cards are dragged within the lane and clicks
// are read from the drag.
enum class SceneSecondHandInteractionMode { none, selectionOnly, selectionAndReorder, reorderOnly };

[[nodiscard]] bool sceneSecondHandReorders(SceneSecondHandInteractionMode mode);

// The strip's key and the prefixes of its cards' keys, each followed by an instance id.
struct SceneSecondHandKeys {
  std::string stripKey{};
  std::string cardKeyPrefix{};
  std::string orderKeyPrefix{};
  std::string hoverKeyPrefix{};
  std::string selectedKeyPrefix{};
  std::string targetableKeyPrefix{};

  friend bool operator==(const SceneSecondHandKeys&, const SceneSecondHandKeys&) = default;
};

struct SceneSecondHandStripInput {
  SceneSecondHandKeys keys{};
  // In display order.
  std::vector<SceneHandCard> cards{};
  SceneSize cardSize{};
  // Table coordinates; brings entrance origins into the strip.
  SceneRect laneRect{};
  double laneWidth = 0;
  std::chrono::microseconds flightDuration = std::chrono::milliseconds(230);
  std::chrono::microseconds tapDuration = std::chrono::milliseconds(300);
  SceneIdSet targetableIds{};
  SceneIdSet selectedIds{};
  std::map<std::string, int> selectionOrdinals{};
  SceneIdSet hiddenCardIds{};
  std::map<std::string, SceneLaneMotionOrigin> entranceOrigins{};
  SceneSecondHandInteractionMode mode = SceneSecondHandInteractionMode::none;
};

// What the strip calls; an empty callback is none. Rects given out are in
// screen coordinates.
struct SceneSecondHandCallbacks {
  std::function<void(const std::string& id)> onSelect{};
  std::function<void(const std::string& id, const SceneRect& rect)> onSelectWithRect{};
  std::function<void(const std::string& id, const SceneRect& current, const SceneRect& slot)> onCardRects{};
  std::function<void(const std::string& id)> onSecondaryTap{};
  std::function<void(const std::vector<std::string>& ids)> onOrderChanged{};
  std::function<void(const SceneIdSet& ids)> onEntranceOriginsConsumed{};
  std::function<void(const SceneHandCard& card)> onShowPreview{};
  std::function<void(const std::string& id)> onHidePreview{};
};

// One pointer event, its position in strip coordinates.
struct SceneSecondHandPointer {
  int pointerId = 0;
  bool primaryDown = false;
  bool secondaryDown = false;
  SceneOffset position{};
  // The event's own time stamp (zero when it has none) and the frame clock's time.
  SceneDuration timestamp{};
  SceneDuration rawTime{};
};

struct SceneSecondHandDrag {
  int pointerId = 0;
  SceneHandCard card{};
  SceneDuration startTimeStamp{};
  SceneDuration startRawTimeStamp{};
  SceneRect startRect{};
  SceneOffset currentPointer{};
  SceneOffset grabOffset{};
  SceneLaneDepth laneDepth = SceneLaneDepth::laneTop;
  SceneDragInteractionMode interactionMode = SceneDragInteractionMode::selectCandidate;
  bool visualActive = false;
  bool hasLeftLane = false;
  bool hasReordered = false;
  double maxDragDistance = 0;

  [[nodiscard]] SceneRect currentRect() const;
};

struct SceneSecondHandSecondaryPress {
  int pointerId = 0;
  SceneHandCard card{};
  SceneRect sourceRect{};
  SceneOffset grabOffset{};
  double maxDistance = 0;
};

struct SceneSecondHandReturnMotion {
  std::int64_t id = 0;
  SceneHandCard card{};
  SceneRect from{};
  SceneRect to{};
};

// One card of the strip as placed and drawn (strip coordinates).
struct SceneSecondHandCardTile {
  SceneHandCard card{};
  std::string positionKey{};
  std::string frameKey{};
  std::string hoverKey{};
  std::string selectedKey{};
  std::string targetableKey{};
  std::string surfaceKey{};
  SceneRect rect{};
  // The lane slot of the card; the return card has its target here.
  SceneRect slotRect{};
  std::optional<SceneRect> fromRect{};
  std::string motionId{};
  bool animate = true;
  bool hidden = false;
  bool targetable = false;
  bool selected = false;
  bool dragging = false;
  bool reorderable = false;
  bool frameInteractive = false;
  // The frame's own tap selects; the secondary tap reaches the owner.
  bool selectEnabled = false;
  bool secondaryTapEnabled = false;
  // Pointer events go to the strip's drag and secondary press.
  bool gestureSurface = false;
  std::optional<int> selectionOrdinal{};
};

struct SceneSecondHandStripView {
  std::string stripKey{};
  double width = 0;
  double height = 0;
  // In drawing order; the dragged card comes after the lane's cards.
  std::vector<SceneSecondHandCardTile> tiles{};
  std::optional<SceneSecondHandReturnMotion> returnMotion{};
  // The card flying back, its keys and state; `rect` is where it starts.
  std::optional<SceneSecondHandCardTile> returnTile{};
};

// The lane in which a small set of cards outside the hand is picked from and
// put in order. It follows one primary drag and one secondary press at a
// time; a card dragged and let go flies back to its slot.
class SceneSecondHandStrip {
 public:
  void setInput(SceneSecondHandStripInput input);
  void setCallbacks(SceneSecondHandCallbacks callbacks) { callbacks_ = std::move(callbacks); }
  // The strip's top-left in screen coordinates; none before it is laid out.
  void setScreenOrigin(std::optional<SceneOffset> origin) { origin_ = origin; }

  [[nodiscard]] const SceneSecondHandStripInput& input() const { return input_; }
  [[nodiscard]] SceneSecondHandStripView view() const;

  // Rects and positions in strip coordinates.
  void startDrag(const std::string& id, const SceneRect& sourceRect, const SceneSecondHandPointer& event);
  void updateDrag(const SceneSecondHandPointer& event);
  void endDrag(const SceneSecondHandPointer& event);
  void cancelDrag(const SceneSecondHandPointer& event);
  void startSecondaryPress(const std::string& id, const SceneRect& sourceRect, const SceneSecondHandPointer& event);
  void updateSecondaryPress(const SceneSecondHandPointer& event);
  void endSecondaryPress(const SceneSecondHandPointer& event);
  void cancelSecondaryPress(const SceneSecondHandPointer& event);
  void completeReturnMotion(std::int64_t id);
  // A secondary tap released on the card that flies back.
  void returnCardSecondaryTap(const std::string& id);

  // A placed card's current rect changed; reported in screen coordinates with its slot.
  void cardRectChanged(const std::string& id, const SceneRect& rect);
  void entranceOriginUsed(const std::string& id);

  [[nodiscard]] const std::optional<SceneSecondHandDrag>& drag() const { return drag_; }
  [[nodiscard]] const std::optional<SceneSecondHandSecondaryPress>& secondaryPress() const { return press_; }
  [[nodiscard]] const std::optional<SceneSecondHandReturnMotion>& returnMotion() const { return returnMotion_; }

 private:
  [[nodiscard]] bool reorders() const { return sceneSecondHandReorders(input_.mode); }
  [[nodiscard]] bool laidOut() const { return origin_.has_value(); }
  [[nodiscard]] SceneRect laneRect() const;
  [[nodiscard]] SceneLaneLayout laneLayout(std::int64_t count) const;
  [[nodiscard]] std::vector<std::string> orderIds() const;
  [[nodiscard]] SceneRect slotRectForCard(const std::string& id, const std::vector<std::string>& order) const;
  [[nodiscard]] std::optional<SceneRect> screenRect(const SceneRect& rect) const;
  [[nodiscard]] const SceneHandCard* card(const std::string& id) const;
  [[nodiscard]] bool holds(const SceneHandCard& card) const;
  // The order the drag's card would make at its current rect; none when it changes nothing.
  [[nodiscard]] std::optional<std::vector<std::string>> orderAtDrag(const SceneSecondHandDrag& drag) const;
  void moveDrag(SceneSecondHandDrag& drag, const SceneSecondHandPointer& event, SceneLaneMembership& membership,
                double& distance) const;
  void startReturnMotion(const SceneSecondHandDrag& drag, const SceneRect& slotRect);
  [[nodiscard]] SceneSecondHandCardTile tile(const SceneHandCard& card, bool dragging) const;

  SceneSecondHandStripInput input_{};
  SceneSecondHandCallbacks callbacks_{};
  std::optional<SceneOffset> origin_{};
  std::optional<SceneSecondHandDrag> drag_{};
  std::optional<SceneSecondHandSecondaryPress> press_{};
  std::optional<SceneSecondHandReturnMotion> returnMotion_{};
  std::int64_t returnMotionCounter_ = 0;
};

}  // namespace zelk::online::game_scene::views
