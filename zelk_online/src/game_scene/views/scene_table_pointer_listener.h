#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "game_scene/views/scene_gesture_pointer.h"

namespace zelk::online::game_scene::views {

// A QObject face of the screen's scene-level pointer input, so the table binds it like any
// presenter.
class SceneTablePointerTarget : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screen")

 public:
  explicit SceneTablePointerTarget(std::function<void(const SceneGesturePointer&)> onPointer,
                                   QObject* parent = nullptr)
      : QObject(parent), onPointer_(std::move(onPointer)) {}
  void pointer(const SceneGesturePointer& pointer) const {
    if (onPointer_) onPointer_(pointer);
  }

 private:
  std::function<void(const SceneGesturePointer&)> onPointer_;
};

// Wraps the whole table and hands every press, move, release and cancel of its children to
// the screen, which finishes drags and sweeps wherever the pointer ends. It takes nothing:
// the children keep their own handling.
class SceneTablePointerListener : public ScenePointerWatcher {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* target READ target WRITE setTarget NOTIFY targetChanged)

 public:
  explicit SceneTablePointerListener(QQuickItem* parent = nullptr) : ScenePointerWatcher(false, parent) {}

  [[nodiscard]] QObject* target() const { return target_; }
  void setTarget(QObject* target);

 Q_SIGNALS:
  void targetChanged();

 protected:
  void watchPointer(const SceneGesturePointer& pointer) override;

 private:
  QPointer<SceneTablePointerTarget> target_;
};

}  // namespace zelk::online::game_scene::views
