#pragma once

#include "scheduler.h"

#include <QHash>
#include <QPointF>
#include <QQuickItem>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <unordered_map>

namespace zelk::online {

inline constexpr std::chrono::milliseconds defaultLongPressDuration{450};
inline constexpr double longPressMoveLimit = 18.0;

// Turns a press and a release on the same region into a click: primary,
// secondary (with its release point) and, for touch and stylus, a long press
// (with its press point) that swallows the release after it.
class SameElementClickLogic {
 public:
  struct Hooks {
    std::function<bool(QPointF)> inside;
    std::function<void()> onTap;
    std::function<void()> onSecondaryTap;
    std::function<void(QPointF)> onSecondaryTapUp;
    std::function<void(QPointF)> onLongPress;  // none: no long press
  };

  SameElementClickLogic(Hooks hooks, Scheduler& scheduler) : hooks_(std::move(hooks)), scheduler_(scheduler) {}

  void setLongPressDuration(std::chrono::milliseconds duration) { longPressDuration_ = duration; }
  void setLongPressEnabled(bool enabled) { longPressEnabled_ = enabled; }

  void pointerDown(int pointer, int buttons, bool touchOrStylus, QPointF position);
  void pointerMove(int pointer, QPointF position);
  void pointerUp(int pointer, QPointF position);
  void pointerCancel(int pointer);
  void cancelAll();

 private:
  void cancelLongPress(int pointer);

  Hooks hooks_;
  Scheduler& scheduler_;
  std::chrono::milliseconds longPressDuration_ = defaultLongPressDuration;
  bool longPressEnabled_ = true;
  QHash<int, int> pressedButtons_;
  QHash<int, QPointF> longPressOrigins_;
  std::unordered_map<int, ScheduledTask> longPressTimers_;
  QSet<int> longPressed_;
};

class SameElementClickRegion : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int longPressDuration READ longPressDuration WRITE setLongPressDuration NOTIFY longPressDurationChanged)
  // The primary button alone (or a touch) went down on the region and has not been released.
  Q_PROPERTY(bool primaryPressed READ primaryPressed NOTIFY primaryPressedChanged)

 public:
  explicit SameElementClickRegion(QQuickItem* parent = nullptr);
  ~SameElementClickRegion() override;

  // Tests drive the long press with a manual scheduler.
  static void setSchedulerForTesting(Scheduler* scheduler);

  int longPressDuration() const { return static_cast<int>(longPressDuration_.count()); }
  void setLongPressDuration(int milliseconds);
  bool primaryPressed() const { return primaryPressed_; }

 Q_SIGNALS:
  void tap();
  void secondaryTap();
  void secondaryTapUp(QPointF point);
  void longPress(QPointF origin);
  void longPressDurationChanged();
  void primaryPressedChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void touchEvent(QTouchEvent* event) override;
  void touchUngrabEvent() override;

 private:
  std::chrono::milliseconds longPressDuration_ = defaultLongPressDuration;
  void syncLongPressWanted();
  void setPrimaryPressed(bool pressed);

  bool primaryPressed_ = false;

  std::unique_ptr<SameElementClickLogic> logic_;
};

}  // namespace zelk::online
