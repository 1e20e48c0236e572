#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

#include "game_scene/views/scene_gesture_pointer.h"
#include "widgets/release_action.h"

namespace zelk::online::game_scene::views {

// A primary click that began on empty table space.
struct SceneEmptyClickDetails {
  int pointer = 0;
  // The press landed on a release-action target that counts as empty.
  bool counterEmptyChain = false;
  // At the release, an active release-action target of this pointer lay under it.
  bool releasedOnActiveTarget = false;
  std::chrono::microseconds downTimeStamp{};
  std::chrono::microseconds downFrameTimeStamp{};
  std::chrono::microseconds upTimeStamp{};
  std::chrono::microseconds upFrameTimeStamp{};

  [[nodiscard]] std::chrono::microseconds elapsed() const {
    return sceneGestureElapsed(upTimeStamp, downTimeStamp, upFrameTimeStamp, downFrameTimeStamp);
  }
  friend bool operator==(const SceneEmptyClickDetails&, const SceneEmptyClickDetails&) = default;
};

// The screen's handler, which decides whether the click clears selections.
class SceneEmptyClickHandler {
 public:
  virtual ~SceneEmptyClickHandler() = default;
  virtual void handleSceneEmptyClick(const SceneEmptyClickDetails& details) = 0;
};

class SceneEmptySelectionGesture {
 public:
  void pointerDown(const SceneGesturePointer& event, ReleaseActionHitDisposition disposition,
                   std::chrono::microseconds frameTimeStamp);
  // The details to report, if the press began on empty space.
  [[nodiscard]] std::optional<SceneEmptyClickDetails> pointerUp(const SceneGesturePointer& event,
                                                                bool releasedOnActiveTarget,
                                                                std::chrono::microseconds frameTimeStamp);
  void pointerCancel(int pointer);
  [[nodiscard]] bool tracking() const { return pointer_.has_value(); }

 private:
  void reset();

  std::optional<int> pointer_;
  bool downOnEmpty_ = false;
  bool downOnCounterEmptyChain_ = false;
  std::optional<QPointF> downPosition_;
  std::optional<std::chrono::microseconds> downTimeStamp_;
  std::optional<std::chrono::microseconds> downFrameTimeStamp_;
};

// Wraps the scene table: its own area is opaque, so the table's background
// counts as a target, and it watches its children's pointer events without
// taking them. `handler` is set by the screen through `setHandler`.
class SceneEmptySelectionDetector : public ScenePointerWatcher {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* handlerObject READ handlerObject WRITE setHandlerObject NOTIFY handlerChanged)

 public:
  explicit SceneEmptySelectionDetector(QQuickItem* parent = nullptr) : ScenePointerWatcher(true, parent) {}

  // Not owned. `handlerObject` lets QML pass a SceneEmptyClickTarget.
  void setHandler(SceneEmptyClickHandler* handler) { handler_ = handler; }
  [[nodiscard]] QObject* handlerObject() const { return handlerObject_; }
  void setHandlerObject(QObject* object);

 Q_SIGNALS:
  void handlerChanged();

 protected:
  void watchPointer(const SceneGesturePointer& pointer) override;

 private:
  [[nodiscard]] QQuickItem* hitRoot();

  SceneEmptySelectionGesture gesture_;
  SceneEmptyClickHandler* handler_ = nullptr;
  QPointer<QObject> handlerObject_;
};

// A QObject face of the screen's handler, so the table binds it like any presenter.
class SceneEmptyClickTarget : public QObject, public SceneEmptyClickHandler {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screen")

 public:
  explicit SceneEmptyClickTarget(std::function<void(const SceneEmptyClickDetails&)> onClick, QObject* parent = nullptr)
      : QObject(parent), onClick_(std::move(onClick)) {}
  void handleSceneEmptyClick(const SceneEmptyClickDetails& details) override {
    if (onClick_) onClick_(details);
  }

 private:
  std::function<void(const SceneEmptyClickDetails&)> onClick_;
};

}  // namespace zelk::online::game_scene::views
