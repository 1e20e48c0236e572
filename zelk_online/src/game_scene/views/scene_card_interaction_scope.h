#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace zelk::online::game_scene::views {

// One raw pointer event of a card, as the screen's handlers receive it.
struct SceneCardPointerEvent {
  int pointerId = 0;
  Qt::MouseButtons buttons{};
  Qt::MouseButton button = Qt::NoButton;
  QPointF scenePosition{};
  QPointF localPosition{};
  std::optional<std::chrono::milliseconds> timestamp{};
};

// The screen's five card pointer handlers.
class SceneCardPointerHandlers {
 public:
  virtual ~SceneCardPointerHandlers() = default;
  virtual void cardPointerEnter(const QString& id, const QVariant& preview, QPointF scenePosition) = 0;
  virtual void cardPointerExit(const QString& id, QPointF scenePosition) = 0;
  virtual void cardPointerDown(const QString& id, const QVariant& preview, const SceneCardPointerEvent& event) = 0;
  virtual void cardPointerUp(const QString& id, const SceneCardPointerEvent& event) = 0;
  virtual void cardPointerCancel(const QString& id, const SceneCardPointerEvent& event) = 0;
};

// What one match screen publishes to every card frame of its table: the
// hovered, pressed and release-lifting card, the tap time limit, whether
// hover lifts cards at all, the table's viewport size and the screen's
// pointer handlers. Frames bind to it, so a change reaches exactly the
// frames that read it.
class SceneCardInteractionScope : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString hoveredId READ hoveredId WRITE setHoveredId NOTIFY snapshotChanged)
  Q_PROPERTY(QString pressedId READ pressedId WRITE setPressedId NOTIFY snapshotChanged)
  Q_PROPERTY(QString releaseLiftId READ releaseLiftId WRITE setReleaseLiftId NOTIFY snapshotChanged)
  Q_PROPERTY(int tapTimeout READ tapTimeout WRITE setTapTimeout NOTIFY tapTimeoutChanged)
  Q_PROPERTY(bool hoverEnabled READ hoverEnabled WRITE setHoverEnabled NOTIFY hoverEnabledChanged)
  Q_PROPERTY(qreal viewportWidth MEMBER viewportWidth_ NOTIFY viewportChanged)
  Q_PROPERTY(qreal viewportHeight MEMBER viewportHeight_ NOTIFY viewportChanged)

 public:
  explicit SceneCardInteractionScope(QObject* parent = nullptr) : QObject(parent) {}

  [[nodiscard]] QString hoveredId() const { return hoveredId_; }
  [[nodiscard]] QString pressedId() const { return pressedId_; }
  [[nodiscard]] QString releaseLiftId() const { return releaseLiftId_; }
  void setHoveredId(const QString& id);
  void setPressedId(const QString& id);
  void setReleaseLiftId(const QString& id);
  [[nodiscard]] int tapTimeout() const { return tapTimeout_; }
  void setTapTimeout(int milliseconds);
  [[nodiscard]] bool hoverEnabled() const { return hoverEnabled_; }
  void setHoverEnabled(bool enabled);

  // An empty id is never hovered, pressed or lifting.
  Q_INVOKABLE bool isHovered(const QString& id) const { return !id.isEmpty() && id == hoveredId_; }
  Q_INVOKABLE bool isPressed(const QString& id) const { return !id.isEmpty() && id == pressedId_; }
  Q_INVOKABLE bool isReleaseLifting(const QString& id) const {
    return !id.isEmpty() && id == releaseLiftId_;
  }

  [[nodiscard]] SceneCardPointerHandlers* handlers() const { return handlers_; }
  // Not owned; the screen outlives its table.
  void setHandlers(SceneCardPointerHandlers* handlers);

 Q_SIGNALS:
  void snapshotChanged();
  void tapTimeoutChanged();
  void hoverEnabledChanged();
  void viewportChanged();
  void handlersChanged();

 private:
  QString hoveredId_;
  QString pressedId_;
  QString releaseLiftId_;
  int tapTimeout_ = 300;
  bool hoverEnabled_ = true;
  qreal viewportWidth_ = 0;
  qreal viewportHeight_ = 0;
  SceneCardPointerHandlers* handlers_ = nullptr;
};

}  // namespace zelk::online::game_scene::views
