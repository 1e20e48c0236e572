/*
 * Turns a primary press on empty scene space into one report at its release. The detector
 * hit-tests the press and hands the result to the gesture, which keeps it with the event's time
 * and the frame clock's until the same pointer goes up or is cancelled. The release is hit-tested
 * afresh, and the handler gets both findings. The gesture follows one pointer at a time and sees
 * no moves, so a press that wanders before its release still reports.
 */
#include "game_scene/views/scene_empty_click.h"

#include <QQuickWindow>

#include "game_scene/views/scene_frame_clock.h"
#include "widgets/release_action_items.h"

namespace zelk::online::game_scene::views {

void SceneEmptySelectionGesture::pointerDown(const SceneGesturePointer& event, ReleaseActionHitDisposition disposition,
                                             std::chrono::microseconds frameTimeStamp) {
  // A non-primary press leaves the tracked one alone, but a second primary press replaces it:
  // after downs of pointers 1 and 2, the up of 1 gives none and the up of 2 can report.
  if (!event.primary) return;
  pointer_ = event.pointer;
  downOnEmpty_ = disposition == ReleaseActionHitDisposition::empty;
  downOnCounterEmptyChain_ = disposition == ReleaseActionHitDisposition::counterEmptyChain;
  downPosition_ = event.scenePosition;
  downTimeStamp_ = event.timestamp;
  downFrameTimeStamp_ = frameTimeStamp;
}

std::optional<SceneEmptyClickDetails> SceneEmptySelectionGesture::pointerUp(const SceneGesturePointer& event,
                                                                            bool releasedOnActiveTarget,
                                                                            std::chrono::microseconds frameTimeStamp) {
  // The release of another pointer must not end the tracked press.
  if (pointer_ != event.pointer) return std::nullopt;
  std::optional<SceneEmptyClickDetails> details;
  if (downPosition_ && downTimeStamp_ && downFrameTimeStamp_) {
    details = SceneEmptyClickDetails{.pointer = *pointer_,
                                     .counterEmptyChain = downOnCounterEmptyChain_,
                                     .releasedOnActiveTarget = releasedOnActiveTarget,
                                     .downTimeStamp = *downTimeStamp_,
                                     .downFrameTimeStamp = *downFrameTimeStamp_,
                                     .upTimeStamp = event.timestamp,
                                     .upFrameTimeStamp = frameTimeStamp};
  }
  // Read before reset() clears both flags. A press that began on a target is tracked too, so its
  // release ends the tracking without a report.
  const bool reports = downOnEmpty_ || downOnCounterEmptyChain_;
  reset();
  if (!reports) return std::nullopt;
  return details;
}

void SceneEmptySelectionGesture::pointerCancel(int pointer) {
  if (pointer_ == pointer) reset();
}

void SceneEmptySelectionGesture::reset() {
  pointer_.reset();
  downOnEmpty_ = false;
  downOnCounterEmptyChain_ = false;
  downPosition_.reset();
  downTimeStamp_.reset();
  downFrameTimeStamp_.reset();
}

void SceneEmptySelectionDetector::setHandlerObject(QObject* object) {
  if (handlerObject_ == object) return;
  handlerObject_ = object;
  // A cross-cast, as QObject and the handler interface are unrelated: an object that does not
  // implement it leaves the handler null, and clicks then go unreported.
  handler_ = dynamic_cast<SceneEmptyClickHandler*>(object);
  Q_EMIT handlerChanged();
}

// Scene positions are relative to the window's content item, so the hit test starts there; outside
// a window it falls back to this item.
QQuickItem* SceneEmptySelectionDetector::hitRoot() { return window() != nullptr ? window()->contentItem() : this; }

void SceneEmptySelectionDetector::watchPointer(const SceneGesturePointer& pointer) {
  const auto frameTime = SceneFrameClock::instance().now();
  switch (pointer.phase) {
    case SceneGesturePhase::down:
      gesture_.pointerDown(pointer, releaseActionHitDisposition(hitRoot(), pointer.scenePosition), frameTime);
      break;
    case SceneGesturePhase::up: {
      // A press that began on empty space is tracked by no target, so a
      // target that would act on a release counts as well.
      const bool onTarget =
          hitTestContainsActiveReleaseActionTarget(hitRoot(), pointer.scenePosition, pointer.pointer) ||
          releaseActionHitDisposition(hitRoot(), pointer.scenePosition) == ReleaseActionHitDisposition::blocked;
      const auto details = gesture_.pointerUp(pointer, onTarget, frameTime);
      if (details && handler_ != nullptr) handler_->handleSceneEmptyClick(*details);
      break;
    }
    case SceneGesturePhase::cancel:
      gesture_.pointerCancel(pointer.pointer);
      break;
    case SceneGesturePhase::move:
      break;
  }
}

}  // namespace zelk::online::game_scene::views
