#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_view_model.h"
#include "game_scene/views/scene_lane_motion.h"

#include <QPointF>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game_scene/game_scene_layout.h"

namespace zelk::online::game_scene::views {

// The running drag as the cost lane sees it.
struct SceneCostDonDrag {
  bool visualShown = false;
  bool costDonDrag = false;
  bool leftLaneOrReordered = false;
  std::vector<std::string> payloadDonIds{};
  QPointF delta{};
};

// A DON!! of this cost area given to a board card while it moves (the motion layer's view of
// it, by key): it is drawn among the lane's DON!!, at its cost index.
struct SceneCostDonMove {
  std::string key{};
  std::int64_t costIndex = 0;
  std::string motionId{};
  friend bool operator==(const SceneCostDonMove&, const SceneCostDonMove&) = default;
};

struct SceneCostDonLayerInput {
  std::string playerId{};
  bool isOpponent = false;
  SceneRect boardRect{};
  bool mirrored = false;
  std::vector<SceneDonView> donViews{};
  std::vector<SceneRect> slotRects{};
  double scale = 1;
  std::set<std::string> selectedDonIds{};
  std::chrono::microseconds duration = std::chrono::milliseconds(230);
  std::set<std::string> targetableDonIds{};
  std::set<std::string> choiceDonIds{};
  std::set<std::string> trainingDonIds{};
  std::set<std::string> tapOnlyDonIds{};
  bool dragDropAvailable = false;
  std::optional<SceneCostDonDrag> drag{};
  std::set<std::string> hiddenDonIds{};
  std::vector<SceneDonPoseIntent> poseIntents{};
  std::vector<SceneCostDonMove> activeMoves{};
  // Where a running cost-lane reflow draws a DON!! this frame (table coordinates): the DON!!
  // stands there, without a glide of its own.
  std::map<std::string, SceneRect> reflowRects{};
  std::map<std::string, SceneLaneMotionOrigin> laneMotionOrigins{};
  // Table coordinates.
  std::map<std::string, SceneRect> lastRects{};
  std::set<std::string> draggedDonIds{};
  bool costAreaSelectable = false;
  std::string hoveredId{};

  [[nodiscard]] ScenePlaymatLayout layout() const { return ScenePlaymatLayout::resolve(boardRect.size()); }
};

enum class SceneCostDonTap { none, donTap, costAreaToggle };

struct SceneCostDonEntry {
  std::string id{};
  // As presented: rested follows a running pose.
  SceneDonView don{};
  int index = 0;
  // Board coordinates.
  SceneRect box{};
  SceneSize slotSize{};
  bool placed = true;
  std::optional<SceneRect> fromRect{};
  std::optional<std::int64_t> motionId{};
  bool animate = true;
  bool hidden = false;
  bool promoted = false;
  bool selected = false;
  bool targetable = false;
  SceneCostDonTap tap = SceneCostDonTap::none;
  bool secondaryTap = false;
  bool rangeStart = false;
  bool draggable = false;
  double turn = 0;
  bool dragging = false;
  bool entering = false;
  QPointF dragDelta{};

  friend bool operator==(const SceneCostDonEntry&, const SceneCostDonEntry&) = default;
};

[[nodiscard]] bool canUseNormalCostDon(const SceneCostDonLayerInput& input, const SceneDonView& don);
[[nodiscard]] bool canTapCostDon(const SceneCostDonLayerInput& input, const SceneDonView& don);
// The bounding box of a slot turned by value × 90 degrees.
[[nodiscard]] SceneRect sceneDonPoseHitRect(const SceneRect& slot, double value);
// Anonymous public DON!! are keyed by slot and state, so resting k of them re-keys k ids.
[[nodiscard]] bool sceneAnonymousPublicPoseRekey(const std::vector<SceneDonView>& before,
                                                 const std::vector<SceneDonView>& after,
                                                 const std::vector<SceneDonPoseIntent>& intents);

// The cost-area DON!! of one board.
class SceneCostDonLayer {
 public:
  // Empties the snap set and fills it with the DON!! that jump to their new pose.
  void update(const SceneCostDonLayerInput& previous, const SceneCostDonLayerInput& next);
  // In paint order. Places DON!! for the first time (the seen set grows).
  [[nodiscard]] std::vector<SceneCostDonEntry> entries(const SceneCostDonLayerInput& input);
  // The keys of the DON!! (their ids) and of the moving DON!! (their move keys) in paint order:
  // each move takes its place at its cost index among the entries.
  [[nodiscard]] static std::vector<std::string> paintOrder(const SceneCostDonLayerInput& input,
                                                           const std::vector<SceneCostDonEntry>& entries);
  // Answers whether the hover set changed.
  bool setTileHovered(const std::string& id, bool hovering);

  [[nodiscard]] const std::set<std::string>& poseSnapIds() const { return poseSnapIds_; }

 private:
  std::set<std::string> hovered_;
  std::set<std::string> poseSnapIds_;
  std::set<std::string> seen_;
};

struct SceneCostDonHitRect {
  std::string id{};
  SceneRect rect{};
};

[[nodiscard]] std::vector<SceneCostDonHitRect> targetableCostDonHitRects(
    const std::vector<SceneDonView>& donViews, const std::vector<SceneRect>& slotRects,
    const std::set<std::string>& targetableDonIds, const std::set<std::string>& pendingSelectedDonIds,
    const std::set<std::string>& choiceDonIds, const std::set<std::string>& tapOnlyDonIds);

// The DON!! under one host card.
struct SceneAttachedDonEntry {
  std::string id{};
  int index = 0;
  SceneRect rect{};
  bool hidden = false;
  bool selected = false;
  bool targetable = false;
  bool tappable = false;

  friend bool operator==(const SceneAttachedDonEntry&, const SceneAttachedDonEntry&) = default;
};

struct SceneAttachedDonLaneInput {
  std::vector<std::string> donIds{};
  std::string hostId{};
  SceneRect hostRect{};
  SceneSize boardSize{};
  bool isOpponent = false;
  std::set<std::string> hiddenDonIds{};
  std::set<std::string> hiddenSlotKeys{};
  std::set<std::string> targetableDonIds{};
  std::set<std::string> selectedDonIds{};
  std::set<std::string> trainingAttachedDonIds{};
};

[[nodiscard]] std::vector<SceneAttachedDonEntry> sceneAttachedDonLane(const SceneAttachedDonLaneInput& input);
[[nodiscard]] std::string sceneAttachedDonSlotKey(const std::string& hostId, int index);

}  // namespace zelk::online::game_scene::views
