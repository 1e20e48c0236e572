#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_drag_models.h"
#include "game_scene/game_scene_view_model.h"
#include "game_scene/scene_lanes.h"
#include "game_scene/views/scene_hand_order.h"
#include "game_scene/views/scene_lane_motion.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zelk::online::game_scene::views {

using SceneIdSet = std::set<std::string>;

// Which slots of a hand lane the flights into the hand hold: a running
// flight always has a slot to land in; a flight that has not started takes
// no room unless it holds its slot or its card already shows in the lane.
class SceneHandReservationLayout {
 public:
  // `cardIndices`: each visible card's position among the visible cards.
  SceneHandReservationLayout(std::int64_t visibleCount, const std::string& playerId,
                             const std::vector<SceneHandArrivalReservation>& reservations,
                             const std::map<std::string, std::int64_t>& cardIndices = {});

  std::set<std::int64_t> arrivalIndices{};
  std::set<std::int64_t> activeArrivalIndices{};
  std::set<std::int64_t> pendingArrivalIndices{};
  std::set<std::int64_t> collapsedIndices{};
  SceneIdSet arrivalCardIds{};
  SceneIdSet activeArrivalCardIds{};
  SceneIdSet pendingArrivalCardIds{};
  std::int64_t itemCount = 0;

  [[nodiscard]] std::int64_t visualIndexFor(std::int64_t index) const;
  [[nodiscard]] bool isArrivalIndex(std::int64_t index) const { return arrivalIndices.contains(index); }
  [[nodiscard]] bool isActiveVisualIndex(std::int64_t visualIndex) const;
};

// Hand-like lanes lay their cards from the left edge, at most a card width apart.
[[nodiscard]] SceneLaneLayout sceneHandStripLaneLayout(SceneSize cardSize, double laneWidth, std::int64_t count);

// One hand card tile as a hand strip places and draws it (strip coordinates).
struct SceneHandCardTile {
  SceneHandCard card{};
  std::string positionKey{};
  SceneRect rect{};
  // Where the card's movement starts, under the motion id; none settles in place.
  std::optional<SceneRect> fromRect{};
  std::string motionId{};
  bool animate = true;
  // Follows the drag at its press offset instead of gliding.
  bool followsDrag = false;
  bool hidden = false;
  bool showsCountBadge = false;
  bool selected = false;
  bool targetable = false;
  bool dragging = false;
  bool elevated = false;
  bool actionsEnabled = true;
  bool draggable = false;
  bool tapEnabled = false;
  std::optional<int> selectionOrdinal{};

  friend bool operator==(const SceneHandCardTile&, const SceneHandCardTile&) = default;
};

// What the table hands the viewer's own hand strip on every build.
struct ScenePlayerHandStripInput {
  ScenePlayerView player{};
  std::optional<std::string> selectedHandInstanceId{};
  SceneSize cardSize{};
  double laneWidth = 0;
  // Table coordinates.
  SceneRect laneRect{};
  std::chrono::microseconds flightDuration = std::chrono::milliseconds(230);
  std::vector<std::string> localHandOrder{};
  SceneIdSet heldOutCardIds{};
  SceneIdSet hiddenCardIds{};
  std::vector<SceneHandArrivalReservation> arrivalReservations{};
  std::map<std::string, SceneLaneMotionOrigin> laneMotionOrigins{};
  SceneIdSet revealCostCardIds{};
  // The running drag of a hand card while its visual shows.
  std::optional<game_scene::detail::SceneDragState> handDrag{};
  bool dragDropAvailable = false;
  SceneIdSet targetableIds{};
  SceneIdSet trainingSelectedIds{};
  std::map<std::string, int> selectionOrdinals{};
  // The table gives the sweep selection start only while the training tools are open.
  bool trainingPaintStart = false;
  // The card interaction scope's hovered card.
  std::string hoveredId{};
};

struct ScenePlayerHandStripView {
  // Nothing in hand and nothing arriving: the "Empty hand" text instead.
  bool empty = false;
  double width = 0;
  double height = 0;
  // In drawing order.
  std::vector<SceneHandCardTile> tiles{};
  std::int64_t handCount = 0;
  double badgeScale = 1;
  std::optional<std::string> badgeTargetId{};
  std::int64_t laneCount = 0;
};

[[nodiscard]] ScenePlayerHandStripView scenePlayerHandStrip(const ScenePlayerHandStripInput& input);

// The hand card that carries the count badge: the last settled card, else the
// dragged card, else the last visible card; none without a visible card.
[[nodiscard]] std::optional<std::string> selfHandBadgeTargetId(const std::optional<std::string>& draggedId,
                                                               const std::vector<SceneHandCard>& visible,
                                                               const std::vector<SceneHandCard>& settled);

}  // namespace zelk::online::game_scene::views
