#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

#include "game_scene/views/scene_gesture_pointer.h"
#include "widgets/release_action.h"

namespace zelk::online::game_scene::views {

// The slide-in panels; the screen owns which one is open.
enum class ScenePanelSide { history, menu, reveal, bottomUtility };

inline constexpr double scenePanelSwipeDistance = 48;
inline constexpr double scenePanelSwipeSpeed = 700;
inline constexpr double scenePanelSwipeDominance = 1.12;

// What the gesture layers need of the screen: its open panel and the
// operations that open and close one. The screen's open operation closes an
// open panel first.
class ScenePanelHost {
 public:
  virtual ~ScenePanelHost() = default;
  [[nodiscard]] virtual std::optional<ScenePanelSide> currentPanel() const = 0;
  [[nodiscard]] virtual bool panelClosing() const = 0;
  // True while a card drag, a lane range selection or a paint selection runs.
  [[nodiscard]] virtual bool interactionActive() const = 0;
  virtual void openPanel(ScenePanelSide side) = 0;
  virtual void closePanel(ScenePanelSide side) = 0;
};

// Pointer speed in pixels per second from the recent samples of one pointer:
// a least-squares line through the samples of the last 100 ms, zero once
// the pointer rested for 40 ms or with fewer than two samples.
class SceneVelocityTracker {
 public:
  void add(std::chrono::microseconds time, QPointF position);
  [[nodiscard]] QPointF velocity() const;

 private:
  struct Sample {
    std::chrono::microseconds time;
    QPointF position;
  };
  std::deque<Sample> samples_;
};

// The panel a swipe on the table opens, if any.
[[nodiscard]] std::optional<ScenePanelSide> sceneMenuSwipeTarget(QPointF offset, QPointF velocity,
                                                                 bool bottomUtilityAvailable);

struct ScenePanelCommand {
  ScenePanelSide side = ScenePanelSide::history;
  bool open = true;

  friend bool operator==(const ScenePanelCommand&, const ScenePanelCommand&) = default;
};

// What a swipe made while a panel is open means for it.
[[nodiscard]] std::optional<ScenePanelCommand> scenePanelRetarget(std::optional<ScenePanelSide> sideAtDown,
                                                                  bool closingAtDown, QPointF offset,
                                                                  bool bottomUtilityAvailable);

// The swipe over the table that opens one panel.
class SceneMenuSwipeGesture {
 public:
  void pointerDown(const SceneGesturePointer& event, ReleaseActionHitDisposition disposition, bool interactionActive);
  void pointerMove(const SceneGesturePointer& event, bool interactionActive);
  [[nodiscard]] std::optional<ScenePanelSide> pointerUp(const SceneGesturePointer& event, bool bottomUtilityAvailable);
  void pointerCancel(int pointer);
  [[nodiscard]] bool tracking() const { return pointer_.has_value(); }

 private:
  void reset();

  std::optional<int> pointer_;
  QPointF offset_;
  QPointF last_;
  std::optional<SceneVelocityTracker> tracker_;
  bool startedOnReleaseTarget_ = false;
  bool blocked_ = false;
};

// The swipe over the whole screen that closes, keeps or retargets the open panel.
class ScenePanelRetargetGesture {
 public:
  void pointerDown(const SceneGesturePointer& event, std::optional<ScenePanelSide> side, bool closing);
  void pointerMove(const SceneGesturePointer& event);
  [[nodiscard]] std::optional<ScenePanelCommand> pointerUp(const SceneGesturePointer& event,
                                                           bool bottomUtilityAvailable);
  void pointerCancel(int pointer);

 private:
  void reset();

  std::optional<int> pointer_;
  std::optional<ScenePanelSide> side_;
  bool closingAtDown_ = false;
  QPointF offset_;
  QPointF last_;
};

// The screen's side of both layers, so the table places each with one binding.
class ScenePanelGestures : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screen")
  Q_PROPERTY(bool bottomUtilityAvailable READ bottomUtilityAvailable NOTIFY changed)

 public:
  explicit ScenePanelGestures(QObject* parent = nullptr) : QObject(parent) {}

  // Not owned; the screen outlives its layers.
  void setHost(ScenePanelHost* host) { host_ = host; }
  [[nodiscard]] ScenePanelHost* host() const { return host_; }
  // The bottom utility is offered for replays and the online client only.
  void setBottomUtilityAvailable(bool available);
  [[nodiscard]] bool bottomUtilityAvailable() const { return bottomUtilityAvailable_; }

  void menuSwipeDown(const SceneGesturePointer& event, ReleaseActionHitDisposition disposition);
  void menuSwipeMove(const SceneGesturePointer& event);
  void menuSwipeUp(const SceneGesturePointer& event);
  void menuSwipeCancel(int pointer) { menuSwipe_.pointerCancel(pointer); }

  void retargetDown(const SceneGesturePointer& event);
  void retargetMove(const SceneGesturePointer& event) { retarget_.pointerMove(event); }
  void retargetUp(const SceneGesturePointer& event);
  void retargetCancel(int pointer) { retarget_.pointerCancel(pointer); }

 Q_SIGNALS:
  void changed();

 private:
  ScenePanelHost* host_ = nullptr;
  bool bottomUtilityAvailable_ = false;
  SceneMenuSwipeGesture menuSwipe_;
  ScenePanelRetargetGesture retarget_;
};

// Watches the pointer events of its children without taking any; the menu
// swipe lies over the table, the retargeter over the whole screen.
class ScenePanelGestureLayer : public ScenePointerWatcher {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(zelk::online::game_scene::views::ScenePanelGestures* gestures READ gestures WRITE setGestures NOTIFY
                 gesturesChanged)
  Q_PROPERTY(bool retargeter MEMBER retargeter_ NOTIFY gesturesChanged)

 public:
  explicit ScenePanelGestureLayer(QQuickItem* parent = nullptr) : ScenePointerWatcher(false, parent) {}

  [[nodiscard]] ScenePanelGestures* gestures() const { return gestures_; }
  void setGestures(ScenePanelGestures* gestures);

 Q_SIGNALS:
  void gesturesChanged();

 protected:
  void watchPointer(const SceneGesturePointer& pointer) override;

 private:
  QPointer<ScenePanelGestures> gestures_;
  bool retargeter_ = false;
};

}  // namespace zelk::online::game_scene::views
