#include "game_scene/views/scene_table_pointer_listener.h"

namespace zelk::online::game_scene::views {

void SceneTablePointerListener::setTarget(QObject* target) {
  auto* typed = qobject_cast<SceneTablePointerTarget*>(target);
  if (typed == target_) return;
  target_ = typed;
  emit targetChanged();
}

void SceneTablePointerListener::watchPointer(const SceneGesturePointer& pointer) {
  if (target_) target_->pointer(pointer);
}

}  // namespace zelk::online::game_scene::views
