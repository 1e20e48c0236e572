#pragma once

#include "widgets/release_action.h"

#include <QCursor>
#include <QJSValue>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace zelk::online {

// The id of an event's first point (0 without one), the key the pointer trackers use.
int pointerIdOf(const QPointerEvent* event);

// The pointer surface of a release-action control, laid over its inner
// control: it tracks the press, draws nothing itself and tells the tint layer
// what to show. Absorbs every press within its bounds.
class ReleaseActionArea : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QJSValue pressedAction READ pressedAction WRITE setPressedAction NOTIFY actionsChanged)
  Q_PROPERTY(QJSValue secondaryPressedAction READ secondaryPressedAction WRITE setSecondaryPressedAction NOTIFY
                 actionsChanged)
  Q_PROPERTY(bool activeHitTarget MEMBER activeHitTarget_ NOTIFY markerChanged)
  Q_PROPERTY(bool showFeedback MEMBER showFeedback_ NOTIFY stateChanged)
  Q_PROPERTY(QString releaseActionId READ releaseActionId WRITE setReleaseActionId NOTIFY releaseActionIdChanged)
  Q_PROPERTY(QColor feedbackBaseColor MEMBER feedbackBaseColor_ NOTIFY stateChanged)
  Q_PROPERTY(int cursorShape READ cursorShape WRITE setCursorShape NOTIFY cursorShapeChanged)
  Q_PROPERTY(bool actionEnabled READ actionEnabled NOTIFY actionsChanged)
  Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY actionsChanged)
  Q_PROPERTY(bool armed READ armed NOTIFY stateChanged)
  Q_PROPERTY(bool hoveredNow READ hoveredNow NOTIFY stateChanged)
  Q_PROPERTY(bool feedbackVisible READ feedbackVisible NOTIFY stateChanged)
  Q_PROPERTY(QColor feedbackColor READ feedbackColor NOTIFY stateChanged)

 public:
  explicit ReleaseActionArea(QQuickItem* parent = nullptr);

  QJSValue pressedAction() const { return pressedAction_; }
  void setPressedAction(const QJSValue& action);
  QJSValue secondaryPressedAction() const { return secondaryPressedAction_; }
  void setSecondaryPressedAction(const QJSValue& action);
  QString releaseActionId() const { return releaseActionId_; }
  void setReleaseActionId(const QString& id);
  int cursorShape() const { return cursor().shape(); }
  void setCursorShape(int shape);
  bool actionEnabled() const { return tracker_.enabled(); }
  bool primaryEnabled() const { return pressedAction_.isCallable(); }
  bool armed() const { return tracker_.showArmedFeedback(showFeedback_); }
  bool hoveredNow() const { return tracker_.hovered(); }
  bool feedbackVisible() const { return feedbackColorValue().has_value(); }
  QColor feedbackColor() const { return feedbackColorValue().value_or(QColor(Qt::transparent)); }

  ReleaseActionHitMarker marker() const;

 Q_SIGNALS:
  void actionsChanged();
  void markerChanged();
  void stateChanged();
  void releaseActionIdChanged();
  void cursorShapeChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void touchEvent(QTouchEvent* event) override;
  void touchUngrabEvent() override;
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;

 private:
  std::optional<QColor> feedbackColorValue() const;
  std::optional<QRectF> globalRect() const;
  ReleaseAction wrap(const QJSValue& action) const;
  void syncScope();

  QJSValue pressedAction_;
  QJSValue secondaryPressedAction_;
  bool activeHitTarget_ = true;
  bool showFeedback_ = true;
  QString releaseActionId_;
  QColor feedbackBaseColor_;
  ReleaseActionTracker tracker_;
};

// Lets a release still fire when the pressed row was rebuilt under the same
// id during the press; watches releases of its window without taking them.
class ReleaseActionScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit ReleaseActionScope(QQuickItem* parent = nullptr);
  ~ReleaseActionScope() override;

  ReleaseActionScopeState& state() { return state_; }
  static ReleaseActionScope* maybeOf(const QQuickItem* item);

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchWindow(QQuickWindow* window);

  ReleaseActionScopeState state_;
  QPointer<QQuickWindow> window_;
};

// Marks flying cards and viewers: opaque to the pointer, and answered as
// blocked (or as an empty chain) by the hit-path questions.
class ReleaseActionHitBlocker : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool countsAsEmptyChain MEMBER countsAsEmptyChain_ NOTIFY countsAsEmptyChainChanged)

 public:
  explicit ReleaseActionHitBlocker(QQuickItem* parent = nullptr);
  bool countsAsEmptyChain() const { return countsAsEmptyChain_; }

 Q_SIGNALS:
  void countsAsEmptyChainChanged();

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }

 private:
  bool countsAsEmptyChain_ = false;
};

// The markers on the path of a fresh hit test at a window point, innermost first.
std::vector<ReleaseActionHitMarker> releaseActionHitPath(QQuickItem* root, QPointF scenePosition);
ReleaseActionHitDisposition releaseActionHitDisposition(QQuickItem* root, QPointF scenePosition);
bool hitTestContainsActiveReleaseActionTarget(QQuickItem* root, QPointF scenePosition, int pointer);
// Whether a press at the window point would land on `item` or on something within it, rather
// than on something drawn over it (a dialog, a button, a drawer); `item` counts as taking the
// press anywhere within its bounds.
bool pressLandsWithin(QQuickItem* root, const QQuickItem* item, QPointF scenePosition);

}  // namespace zelk::online
