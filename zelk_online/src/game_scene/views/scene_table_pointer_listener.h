#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

#include "game_scene/views/scene_gesture_pointer.h"

namespace zelk::online::game_scene::views {

// A QObject face of the screen's scene-level pointer input, so the table binds it like any
// presenter.
class SceneTablePointerTarget : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screen")

 public:
  // The answer to a press is true when the screen took the gesture for itself (a flying card
  // grabbed in mid-air): the views below it then see none of that gesture.
  explicit SceneTablePointerTarget(std::function<bool(const SceneGesturePointer&)> onPointer,
                                   QObject* parent = nullptr)
      : QObject(parent), onPointer_(std::move(onPointer)) {}
  bool pointer(const SceneGesturePointer& pointer) const { return onPointer_ && onPointer_(pointer); }

 private:
  std::function<bool(const SceneGesturePointer&)> onPointer_;
};

// Spans the whole table and hands every press, move, release and cancel of its window to
// the screen, which finishes drags and sweeps wherever the pointer ends. It reads the
// window's events rather than its children's: a dragged card's frame may leave the table
// mid-gesture and take its pointer grab with it. It takes nothing, except a gesture the
// screen takes for itself at its press, which it keeps whole from the views below; a hidden
// table passes nothing on.
class SceneTablePointerListener : public ScenePointerWatcher {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* target READ target WRITE setTarget NOTIFY targetChanged)

 public:
  explicit SceneTablePointerListener(QQuickItem* parent = nullptr) : ScenePointerWatcher(false, parent) {
    setFiltersChildMouseEvents(false);
  }
  ~SceneTablePointerListener() override;

  [[nodiscard]] QObject* target() const { return target_; }
  void setTarget(QObject* target);

 Q_SIGNALS:
  void targetChanged();

 protected:
  void watchPointer(const SceneGesturePointer& pointer) override;
  bool childMouseEventFilter(QQuickItem*, QEvent*) override { return false; }
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<SceneTablePointerTarget> target_;
  QPointer<QQuickWindow> window_;
  // The pointers whose gestures the screen took at their press.
  std::vector<int> takenPointers_;
};

}  // namespace zelk::online::game_scene::views
