#pragma once

#include <QPointF>
#include <QQuickItem>

#include <chrono>
#include <optional>
#include <vector>

#include "game_scene/scene_gesture_time.h"

class QEvent;

namespace zelk::online::game_scene::views {

enum class SceneGesturePhase { down, move, up, cancel };

// One pointer of a raw mouse or touch event, as the table's gesture layers read it.
struct SceneGesturePointer {
  SceneGesturePhase phase = SceneGesturePhase::down;
  int pointer = 0;
  // For a down: the primary button started it (every touch does).
  bool primary = true;
  QPointF scenePosition{};
  std::chrono::microseconds timestamp{};
};

// Mouse and touch events only; every other event gives none.
[[nodiscard]] std::vector<SceneGesturePointer> sceneGesturePointers(const QEvent* event);

// An item that watches the pointer events of its children without taking
// them. An opaque one also takes the presses that land on itself, so the
// space it covers counts as a target; a dropped grab reads as a cancel.
class ScenePointerWatcher : public QQuickItem {
  Q_OBJECT

 public:
  explicit ScenePointerWatcher(bool opaque, QQuickItem* parent = nullptr);

 protected:
  virtual void watchPointer(const SceneGesturePointer& pointer) = 0;

  bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void touchEvent(QTouchEvent* event) override;

 private:
  void watch(const QEvent* event);

  std::optional<int> ownPointer_;
};

}  // namespace zelk::online::game_scene::views
