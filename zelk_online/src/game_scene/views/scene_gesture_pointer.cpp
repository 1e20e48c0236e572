/*
 * Reduces mouse and touch events to a common list of pointers and feeds them to a watcher item.
 * Events reach the watcher on two paths, through the filter on its children and through its own
 * handlers when a press lands on the item itself, and both end in watchPointer(). For mouse
 * presses it took itself, the watcher remembers the pointer until the release, so that a grab lost
 * in between becomes a cancel.
 */
#include "game_scene/views/scene_gesture_pointer.h"

#include <QMouseEvent>
#include <QTouchEvent>

#include <algorithm>

namespace zelk::online::game_scene::views {

std::vector<SceneGesturePointer> sceneGesturePointers(const QEvent* event) {
  using std::chrono::microseconds;
  using std::chrono::milliseconds;
  std::vector<SceneGesturePointer> pointers;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<const QMouseEvent*>(event);
      const SceneGesturePhase phase = event->type() == QEvent::MouseButtonPress     ? SceneGesturePhase::down
                                      : event->type() == QEvent::MouseButtonRelease ? SceneGesturePhase::up
                                                                                    : SceneGesturePhase::move;
      // A hover move without a pressed button is no part of a gesture.
      if (phase == SceneGesturePhase::move && mouse->buttons() == Qt::NoButton) break;
      // Only a down looks at the button; moves and releases count as primary whatever the button.
      // Qt's timestamp is in milliseconds, so 5 becomes 5000 microseconds.
      pointers.push_back({.phase = phase,
                          .pointer = mouse->points().isEmpty() ? 0 : mouse->points().first().id(),
                          .primary = phase != SceneGesturePhase::down || mouse->button() == Qt::LeftButton,
                          .scenePosition = mouse->scenePosition(),
                          .timestamp = microseconds(milliseconds(mouse->timestamp()))});
      break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      const auto* touch = static_cast<const QTouchEvent*>(event);
      for (const QEventPoint& point : touch->points()) {
        SceneGesturePhase phase = SceneGesturePhase::move;
        // The event type comes before the point states: a cancelled touch cancels its points
        // whatever state they carry.
        if (event->type() == QEvent::TouchCancel) {
          phase = SceneGesturePhase::cancel;
        } else if (point.state() == QEventPoint::Pressed) {
          phase = SceneGesturePhase::down;
        } else if (point.state() == QEventPoint::Released) {
          phase = SceneGesturePhase::up;
        } else if (point.state() != QEventPoint::Updated) {
          // A touch event also lists fingers that did not change, and those must not read as
          // moves.
          continue;
        }
        pointers.push_back({.phase = phase,
                            .pointer = point.id(),
                            .primary = true,
                            .scenePosition = point.scenePosition(),
                            .timestamp = microseconds(milliseconds(touch->timestamp()))});
      }
      break;
    }
    default:
      break;
  }
  return pointers;
}

ScenePointerWatcher::ScenePointerWatcher(bool opaque, QQuickItem* parent) : QQuickItem(parent) {
  // The mouse's back and forward buttons are the page's back gesture, wherever they are pressed.
  const Qt::MouseButtons navigation = Qt::BackButton | Qt::ForwardButton;
  // With no accepted buttons, presses on the item's own area pass to whatever lies beneath it.
  setAcceptedMouseButtons(opaque ? Qt::MouseButtons(Qt::AllButtons) & ~navigation : Qt::MouseButtons(Qt::NoButton));
  // Without this flag Qt does not call childMouseEventFilter(), and the children's events would go
  // unseen.
  setFiltersChildMouseEvents(true);
}

void ScenePointerWatcher::watch(const QEvent* event) {
  for (const SceneGesturePointer& pointer : sceneGesturePointers(event)) watchPointer(pointer);
}

bool ScenePointerWatcher::childMouseEventFilter(QQuickItem*, QEvent* event) {
  watch(event);
  // False lets the event go on to the child; true would take it away.
  return false;
}

void ScenePointerWatcher::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // Kept because the ungrab callback brings no event from which to read the pointer.
  ownPointer_ = event->points().isEmpty() ? 0 : event->points().first().id();
  watch(event);
}

void ScenePointerWatcher::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  watch(event);
}

void ScenePointerWatcher::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // Cleared before the release is passed on, so an ungrab that follows a normal release finds no
  // pointer and sends no cancel after the up.
  ownPointer_.reset();
  watch(event);
}

void ScenePointerWatcher::mouseUngrabEvent() {
  if (!ownPointer_) return;
  const int pointer = *ownPointer_;
  ownPointer_.reset();
  // The position and timestamp stay at zero, so a watcher can rely on just the phase and pointer
  // of such a cancel.
  watchPointer({.phase = SceneGesturePhase::cancel, .pointer = pointer});
}

void ScenePointerWatcher::touchEvent(QTouchEvent* event) {
  event->accept();
  watch(event);
}

}  // namespace zelk::online::game_scene::views
