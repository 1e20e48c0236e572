#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/game_scene_view_model.h"
#include "game_scene/scene_drag_rules.h"
#include "game_scene/scene_geometry.h"
#include "models/game_action.h"
#include "ordered_map.h"

namespace zelk::online::game_scene {

// A distance or a point of the table, in scene coordinates.
struct SceneOffset {
  double dx = 0;
  double dy = 0;

  [[nodiscard]] double distance() const;
  friend SceneOffset operator+(SceneOffset a, SceneOffset b) { return {a.dx + b.dx, a.dy + b.dy}; }
  friend SceneOffset operator-(SceneOffset a, SceneOffset b) { return {a.dx - b.dx, a.dy - b.dy}; }
  friend SceneOffset operator*(SceneOffset a, double factor) { return {a.dx * factor, a.dy * factor}; }
  friend bool operator==(const SceneOffset&, const SceneOffset&) = default;
};

enum class ScenePointerKind { mouse, touch, stylus, invertedStylus, trackpad, unknown };

using SceneDuration = std::chrono::microseconds;

// A card pressed where it was drawn, not where its slot is, slides from there under the
// pointer within this time.
inline constexpr std::chrono::milliseconds scenePressVisualOffsetDuration{110};
// A drag draws its card under the pointer once it has moved this far.
inline constexpr double sceneDragVisualActivationDistance = 3;

namespace detail {

// What a drag carries.
struct SceneDragPayload {
  SceneDragItemKind kind = SceneDragItemKind::handCard;
  // For a DON!! group: the DON!! the pointer grabbed.
  std::string id{};
  std::optional<SceneHandCard> handCard{};
  std::optional<SceneBoardCard> boardCard{};
  // In lane order; empty for other kinds.
  std::vector<SceneDonView> donViews{};
  bool isLeader = false;
  bool isStage = false;
  // Moved within its lane only, never dropped as an action.
  bool reorderOnly = false;

  [[nodiscard]] static SceneDragPayload hand(const SceneHandCard& card, bool reorderOnly = false);
  [[nodiscard]] static SceneDragPayload board(const SceneBoardCard& card, bool isLeader, bool isStage);
  [[nodiscard]] static SceneDragPayload don(const SceneDonView& view);
  [[nodiscard]] static SceneDragPayload donGroup(std::vector<SceneDonView> views, std::string leadId);

  [[nodiscard]] std::vector<std::string> donIds() const;

  friend bool operator==(const SceneDragPayload&, const SceneDragPayload&) = default;
};

// The visual part of a drag.
struct SceneCardDragPresentation {
  struct Changes {
    std::optional<SceneOffset> currentPointer{};
    std::optional<std::optional<SceneOffset>> pressVisualOffset{};
    std::optional<std::optional<SceneDuration>> pressVisualStartedAt{};
    std::optional<bool> visualActive{};
    std::optional<double> maxDragDistance{};
  };

  int pointer = 0;
  ScenePointerKind pointerKind = ScenePointerKind::mouse;
  SceneDuration startEventTime{};
  SceneDuration startFrameTime{};
  SceneRect startRect{};
  SceneOffset currentPointer{};
  // Pointer minus the start rect's top-left at the press.
  SceneOffset grabOffset{};
  std::optional<bool> visualActive{};
  double maxDragDistance = 0;
  std::optional<SceneOffset> pressVisualOffset{};
  std::optional<SceneDuration> pressVisualStartedAt{};

  [[nodiscard]] SceneCardDragPresentation copyWith(const Changes& changes) const;
  [[nodiscard]] SceneRect currentRect() const;
  // Fades from the full press offset to zero with an ease-out curve.
  [[nodiscard]] SceneOffset pressVisualOffsetAt(SceneDuration frameTime) const;
  [[nodiscard]] SceneRect visualRectAt(SceneDuration frameTime) const;

  friend bool operator==(const SceneCardDragPresentation&, const SceneCardDragPresentation&) = default;
};

using SceneDonOffsets = engine::OrderedMap<std::string, SceneOffset>;

// One running drag; replaced on every change.
struct SceneDragState {
  struct Changes {
    std::optional<SceneOffset> currentPointer{};
    // An explicit none replaces; only an omitted value keeps the old one.
    std::optional<std::optional<SceneDonOffsets>> gatherVisualOffsetsByDonId{};
    std::optional<std::optional<SceneDuration>> gatherVisualStartedAt{};
    std::optional<bool> hasLeftLane{};
    std::optional<bool> hasReordered{};
    std::optional<SceneDragInteractionMode> interactionMode{};
    std::optional<SceneLaneDepth> laneDepth{};
    std::optional<SceneLaneMembership> laneMembership{};
    std::optional<double> maxDragDistance{};
    std::optional<bool> visualActive{};
  };

  int pointer = 0;
  ScenePointerKind pointerKind = ScenePointerKind::mouse;
  SceneDragPayload payload{};
  SceneDuration startEventTime{};
  SceneDuration startFrameTime{};
  SceneRect startRect{};
  std::optional<SceneOffset> pressVisualOffset{};
  std::optional<SceneDuration> pressVisualStartedAt{};
  // Each member of a DON!! group slides from here toward the grabbed one.
  std::optional<SceneDonOffsets> gatherVisualOffsetsByDonId{};
  std::optional<SceneDuration> gatherVisualStartedAt{};
  std::vector<std::string> selectedDonIds{};
  SceneOffset currentPointer{};
  SceneOffset grabOffset{};
  std::optional<std::int64_t> initialLaneIndex{};
  SceneLaneMembership laneMembership = SceneLaneMembership::inLane;
  SceneLaneDepth laneDepth = SceneLaneDepth::preserveOrder;
  SceneDragInteractionMode interactionMode = SceneDragInteractionMode::selectCandidate;
  std::optional<bool> visualActive{};
  bool hasLeftLane = false;
  bool hasReordered = false;
  // Between the centres of the current and the start rect.
  double maxDragDistance = 0;

  // The state at the press: the card's drawn rectangle, when it differs from its slot,
  // gives the press offset that fades from the press frame on.
  [[nodiscard]] static SceneDragState press(int pointer, ScenePointerKind pointerKind, SceneDragPayload payload,
                                            SceneDuration eventTime, SceneDuration frameTime, SceneRect startRect,
                                            std::optional<SceneRect> drawnRect, SceneOffset pointerPosition,
                                            std::optional<std::int64_t> initialLaneIndex,
                                            SceneLaneMembership membership,
                                            std::vector<std::string> selectedDonIds = {});

  [[nodiscard]] SceneDragState copyWith(const Changes& changes) const;
  // One pointer move: the membership of the rect now, the visual activation, the largest
  // travel and whether a lane item has left its lane. A release also activates the visual
  // once the travel has reached the activation distance.
  [[nodiscard]] SceneDragState movedTo(SceneOffset pointerPosition, SceneLaneMembership membership,
                                       bool release = false) const;

  // How long the gesture took: by the pointer events' time stamps, or by the frame clock
  // when those do not tell (below a microsecond); never negative.
  [[nodiscard]] SceneDuration releaseElapsed(SceneDuration eventTime, SceneDuration frameTime) const;

  [[nodiscard]] SceneCardDragPresentation presentation() const;
  // Where the card is drawn with the pointer at this position.
  [[nodiscard]] SceneRect rectAt(SceneOffset pointerPosition) const;
  [[nodiscard]] SceneRect currentRect() const { return rectAt(currentPointer); }
  [[nodiscard]] SceneOffset dragDelta() const;
  [[nodiscard]] SceneRect visualRectAt(SceneDuration frameTime) const;
  [[nodiscard]] bool isLanePayload() const;

  friend bool operator==(const SceneDragState&, const SceneDragState&) = default;
};

// A sweep over training cards that selects every card the pointer passes.
struct SceneCardPaintSelectionDrag {
  int pointer = 0;
  engine::TrainingCardZone zone = engine::TrainingCardZone::hand;
  std::string startCardId{};
  // Empty when the training selection belonged to another zone.
  std::vector<std::string> initialSelectedIds{};
  bool startWasSelected = false;
  std::vector<std::string> sweptIds{};
  bool moved = false;

  [[nodiscard]] SceneCardPaintSelectionDrag copyWith(std::vector<std::string> swept) const;

  friend bool operator==(const SceneCardPaintSelectionDrag&, const SceneCardPaintSelectionDrag&) = default;
};

// A sweep along the cost-area DON!! lane that selects a range.
struct SceneLaneRangeSelectionDrag {
  int pointer = 0;
  std::string laneKey{};
  std::vector<std::string> initialSelectedIds{};
  std::vector<std::string> previewIds{};
  bool moved = false;

  [[nodiscard]] SceneLaneRangeSelectionDrag copyWith(std::vector<std::string> preview = {}) const;

  friend bool operator==(const SceneLaneRangeSelectionDrag&, const SceneLaneRangeSelectionDrag&) = default;
};

}  // namespace detail

}  // namespace zelk::online::game_scene
