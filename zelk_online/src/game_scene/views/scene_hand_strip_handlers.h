#pragma once

#include <QVariantMap>

#include <optional>

#include "game_scene/scene_geometry.h"

namespace zelk::online::game_scene::detail {
struct SceneDragPayload;
}

namespace zelk::online::game_scene::views {

// The match screen's drag handlers as the own hand strip reaches them; the
// screen's pointer input implements them. Rects are in window coordinates;
// the visual rect is given only when the card is drawn apart from its slot.
// Events are the card pointer maps of the card frames.
class SceneHandDragHandlers {
 public:
  virtual ~SceneHandDragHandlers() = default;
  virtual void handDragStart(const game_scene::detail::SceneDragPayload& payload, const SceneRect& rect,
                             const std::optional<SceneRect>& visualRect, const QVariantMap& event) = 0;
  virtual void handDragUpdate(const QVariantMap& event) = 0;
  virtual void handDragEnd(const QVariantMap& event) = 0;
  virtual void handDragCancel(const QVariantMap& event) = 0;
};

}  // namespace zelk::online::game_scene::views
