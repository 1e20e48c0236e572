/*
 * Stores the flag and signals only on a real change, so repeated writes stay silent.
 */
#include "game_scene/scene_safety_scope.h"

namespace zelk::online::game_scene {

void SceneSafetyScope::setUltraSafeMode(bool ultraSafeMode) {
  if (ultraSafeMode_ == ultraSafeMode) return;
  ultraSafeMode_ = ultraSafeMode;
  Q_EMIT ultraSafeModeChanged();
}

}  // namespace zelk::online::game_scene
