/*
 * Stores the interaction state that card frames share and announces a change only when a value
 * really differs, which keeps repeated hover events from waking every bound frame. The hovered,
 * pressed and release-lifting ids share one signal, so listeners must read all three again.
 */
#include "game_scene/views/scene_card_interaction_scope.h"

namespace zelk::online::game_scene::views {

void SceneCardInteractionScope::setHoveredId(const QString& id) {
  if (hoveredId_ == id) return;
  hoveredId_ = id;
  Q_EMIT snapshotChanged();
}

void SceneCardInteractionScope::setPressedId(const QString& id) {
  if (pressedId_ == id) return;
  pressedId_ = id;
  Q_EMIT snapshotChanged();
}

void SceneCardInteractionScope::setReleaseLiftId(const QString& id) {
  if (releaseLiftId_ == id) return;
  releaseLiftId_ = id;
  Q_EMIT snapshotChanged();
}

void SceneCardInteractionScope::setTapTimeout(int milliseconds) {
  if (tapTimeout_ == milliseconds) return;
  tapTimeout_ = milliseconds;
  Q_EMIT tapTimeoutChanged();
}

void SceneCardInteractionScope::setHoverEnabled(bool enabled) {
  if (hoverEnabled_ == enabled) return;
  hoverEnabled_ = enabled;
  Q_EMIT hoverEnabledChanged();
}

// Compares addresses only; the previous handlers are neither told nor deleted.
void SceneCardInteractionScope::setHandlers(SceneCardPointerHandlers* handlers) {
  if (handlers_ == handlers) return;
  handlers_ = handlers;
  Q_EMIT handlersChanged();
}

}  // namespace zelk::online::game_scene::views
