/*
 * Filters the events of the window the item stands in, offers each pointer to the target, and
 * holds back from the other views the gestures the target took at their press.
 */
#include "game_scene/views/scene_table_pointer_listener.h"

#include <algorithm>

namespace zelk::online::game_scene::views {

void SceneTablePointerListener::setTarget(QObject* target) {
  // Null, or an object of another type, casts to null and so detaches the current target.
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
    // The filter moves with the item, so a window it has left no longer reports here.
    if (window_) window_->removeEventFilter(this);
    window_ = value.window;
    if (window_) window_->installEventFilter(this);
  }
  ScenePointerWatcher::itemChange(change, value);
}

bool SceneTablePointerListener::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || !isVisible()) return false;
  // One event can carry several pointers and is held back whole if one of them is taken.
  bool keep = false;
  for (const SceneGesturePointer& pointer : sceneGesturePointers(event)) {
    const bool taken = std::ranges::find(takenPointers_, pointer.pointer) != takenPointers_.end();
    const bool took = target_ && target_->pointer(pointer);
    if (pointer.phase == SceneGesturePhase::down) {
      // A new press ends any claim left over from an earlier gesture with the same pointer number.
      std::erase(takenPointers_, pointer.pointer);
      if (took) takenPointers_.push_back(pointer.pointer);
      keep = keep || took;
    } else if (taken) {
      keep = true;
      if (pointer.phase == SceneGesturePhase::up || pointer.phase == SceneGesturePhase::cancel) {
        std::erase(takenPointers_, pointer.pointer);
      }
    }
  }
  return keep;
}

void SceneTablePointerListener::watchPointer(const SceneGesturePointer& pointer) {
  if (target_) target_->pointer(pointer);
}

}  // namespace zelk::online::game_scene::views
