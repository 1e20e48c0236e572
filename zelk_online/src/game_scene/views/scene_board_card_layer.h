#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_controller.h"
#include "game_scene/views/scene_card_frame.h"
#include "game_scene/views/scene_lane_motion.h"

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zelk::online::game_scene::views {

struct SceneBoardCardLayerInput {
  ScenePlayerView player{};
  bool isOpponent = false;
  // In table coordinates; its size is the playmat's.
  SceneRect boardRect{};
  bool mirrored = false;
  double scale = 1;
  std::chrono::microseconds duration = std::chrono::milliseconds(230);
  SceneSelectionState selection{};
  std::map<std::string, int> selectionOrdinals{};
  std::set<std::string> targetableIds{};
  std::set<std::string> selectedIds{};
  std::set<std::string> nonLiftingSelectedIds{};
  std::set<std::string> alertHaloIds{};
  bool trainingControls = false;
  bool trainingDragAllowed = false;
  std::set<std::string> hiddenIds{};
  std::map<std::string, SceneLaneMotionOrigin> laneMotionOrigins{};
  std::optional<std::string> attackingCardId{};
  // The hovered card of the interaction scope.
  std::string hoveredId{};

  [[nodiscard]] ScenePlaymatLayout layout() const { return ScenePlaymatLayout::resolve(boardRect.size()); }
};

// One board card as the layer draws it.
struct SceneBoardCardEntry {
  std::string id{};
  bool isLeader = false;
  bool isStage = false;
  SceneBoardCard card{};
  // Board coordinates; landscape when drawn rested.
  SceneRect rect{};
  std::optional<SceneRect> fromRect{};
  std::optional<std::int64_t> motionId{};
  bool animate = true;
  bool hidden = false;
  bool promoted = false;
  bool selected = false;
  bool targetable = false;
  bool liftWhenSelected = true;
  bool alertHalo = false;
  bool rested = false;
  std::optional<int> selectionOrder{};
  std::optional<SceneCardRestAnimation> restAnimation{};
  bool draggable = false;

  friend bool operator==(const SceneBoardCardEntry&, const SceneBoardCardEntry&) = default;
};

// The face-up cards of one board, with the rest turns it started: a card that
// rests in its own slot snaps to the turned box for one layout and turns over
// the flight duration; a card set active mid-turn turns back from where it is.
class SceneBoardCardLayer {
 public:
  // Cards already rested at creation do not turn.
  explicit SceneBoardCardLayer(const SceneBoardCardLayerInput& first);

  void update(const SceneBoardCardLayerInput& next, std::chrono::microseconds now);
  // In paint order: promoted cards last.
  [[nodiscard]] std::vector<SceneBoardCardEntry> entries(const SceneBoardCardLayerInput& input) const;

  [[nodiscard]] const std::set<std::string>& restSnapIds() const { return restSnapIds_; }
  // True once per non-empty snap set: the caller empties it after the next frame.
  [[nodiscard]] bool takeSnapClearing();
  void clearSnaps();

 private:
  std::map<std::string, SceneCardRestAnimation> animations_;
  std::set<std::string> restSnapIds_;
  std::map<std::string, bool> lastRestedById_;
  std::string playerId_;
  SceneBoardCardLayerInput lastInput_;
  std::int64_t counter_ = 0;
  bool clearingQueued_ = false;
};

[[nodiscard]] bool sceneBoardCardDrawnRested(const SceneBoardCard& card, const std::optional<std::string>& attackingId);

}  // namespace zelk::online::game_scene::views
