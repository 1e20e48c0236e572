#include "game_scene/views/scene_table_pointer_listener.h"

namespace zelk::online::game_scene::views {

void SceneTablePointerListener::setTarget(QObject* target) {
  auto* typed = qobject_cast<SceneTablePointerTarget*>(target);
  if (typed == target_) return;
  target_ = typed;
  Q_EMIT targetChanged();
}

SceneTablePointerListener::~SceneTablePointerListener() {
  if (window_) window_->removeEventFilter(this);
}

void SceneTablePointerListener::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemSceneChange) {
    if (window_) window_->removeEventFilter(this);
    window_ = value.window;
    if (window_) window_->installEventFilter(this);
  }
  ScenePointerWatcher::itemChange(change, value);
}

bool SceneTablePointerListener::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && isVisible()) {
    for (const SceneGesturePointer& pointer : sceneGesturePointers(event)) watchPointer(pointer);
  }
  return false;
}

void SceneTablePointerListener::watchPointer(const SceneGesturePointer& pointer) {
  if (target_) target_->pointer(pointer);
}

}  // namespace zelk::online::game_scene::views
