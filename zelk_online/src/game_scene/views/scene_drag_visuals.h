#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/views/scene_drag_payload.h"

#include <QPointF>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game_scene/views/scene_dragged_don_group.h"

namespace zelk::online::game_scene::views {

// The picture that follows the pointer for one payload.
struct DraggedCardVisual {
  enum class Kind { catalogCard, donGroup };
  Kind kind = Kind::catalogCard;
  // The catalogue card drawn; null for a payload that lacks it.
  TidewakeCardPtr card{};
  std::string cardId{};
  std::string label{};
  std::string instanceId{};
  bool rested = false;
  double badgeScale = 1;
  std::vector<engine::CardEffectLabel> effectLabels{};
  std::size_t attachedDonCount = 0;
  std::string boardInstanceId{};
  std::vector<SceneDonView> dons{};
};

[[nodiscard]] DraggedCardVisual draggedCardVisualFor(const SceneDragPayload& payload, double badgeScale);

struct DraggedVisualInput {
  bool selected = false;
  std::set<std::string> selectedDonIds{};
  bool targetable = false;
  // Where each gathered DON!! started, relative to its place in the group; they ease into it over
  // the flight duration from the gathering's start (frame clock time).
  std::vector<std::pair<std::string, QPointF>> gatherOffsetsByDonId{};
  std::optional<std::chrono::microseconds> gatherStartedAt{};
  std::chrono::microseconds flightDuration{std::chrono::milliseconds(230)};
};

// The row a drag view binds to: the visual's fields, its DON!! with their
// place in the group, and the halo and selection flags.
[[nodiscard]] QVariantMap draggedCardVisualRow(const DraggedCardVisual& visual, const DraggedVisualInput& input);

}  // namespace zelk::online::game_scene::views
