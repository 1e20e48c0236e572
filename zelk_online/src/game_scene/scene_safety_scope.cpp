#include "game_scene/scene_safety_scope.h"

namespace zelk::online::game_scene {

void SceneSafetyScope::setUltraSafeMode(bool ultraSafeMode) {
  if (ultraSafeMode_ == ultraSafeMode) return;
  ultraSafeMode_ = ultraSafeMode;
  Q_EMIT ultraSafeModeChanged();
}

SceneSafetyScope* SceneSafetyScope::maybeOf(const QQuickItem* item) {
  for (auto* current = const_cast<QQuickItem*>(item); current != nullptr; current = current->parentItem()) {
    if (auto* scope = qobject_cast<SceneSafetyScope*>(current)) return scope;
  }
  return nullptr;
}

bool SceneSafetyScope::ultraSafeModeOf(const QQuickItem* item) {
  const auto* scope = maybeOf(item);
  return scope != nullptr && scope->ultraSafeMode();
}

bool SceneSafetyScope::updateShouldNotify(const SceneSafetyScope&) const { return false; }

}  // namespace zelk::online::game_scene
