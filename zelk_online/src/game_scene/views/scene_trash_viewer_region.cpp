/*
 * Maps presses and releases from scene coordinates into the region's own and passes them to the
 * viewer with the scroll offset; a cancel carries just the pointer id, and moves are dropped.
 */
#include "game_scene/views/scene_trash_viewer_region.h"

namespace zelk::online::game_scene::views {

void SceneTrashViewerRegion::watchPointer(const SceneGesturePointer& pointer) {
  // The QPointer reads null once its viewer is destroyed.
  if (viewer_ == nullptr) return;
  const QPointF local = mapFromScene(pointer.scenePosition);
  switch (pointer.phase) {
    case SceneGesturePhase::down:
      viewer_->regionPointerDown(pointer.pointer, local.x(), local.y(), scrollOffset_);
      break;
    case SceneGesturePhase::up:
      viewer_->regionPointerUp(pointer.pointer, local.x(), local.y(), scrollOffset_);
      break;
    case SceneGesturePhase::cancel:
      viewer_->regionPointerCancel(pointer.pointer);
      break;
    case SceneGesturePhase::move:
      break;
  }
}

}  // namespace zelk::online::game_scene::views
