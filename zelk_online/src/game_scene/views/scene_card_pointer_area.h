#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "game_scene/views/scene_card_frame.h"
#include "game_scene/views/scene_card_interaction_scope.h"

namespace zelk::online::game_scene::views {

// The pointer surface of one card frame. It takes the primary and secondary
// buttons and hover, tells the screen's handlers (through the interaction
// scope) of every press, release and cancel with the event's time stamp, and
// tells the frame what a press or release means for the tile: a direct tap,
// a secondary tap, a drag or plain press. Rects it hands on are in scene
// coordinates.
class SceneCardPointerArea : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(zelk::online::game_scene::views::SceneCardInteractionScope* scope READ scope WRITE setScope NOTIFY
                 configurationChanged)
  Q_PROPERTY(QString interactionId MEMBER interactionId_ NOTIFY configurationChanged)
  Q_PROPERTY(QString previewCardId MEMBER previewCardId_ NOTIFY configurationChanged)
  Q_PROPERTY(QString hoverKey MEMBER hoverKey_ NOTIFY configurationChanged)
  Q_PROPERTY(QString resolvedId READ resolvedId NOTIFY configurationChanged)
  Q_PROPERTY(QVariant preview MEMBER preview_ NOTIFY configurationChanged)
  Q_PROPERTY(bool interactive MEMBER interactive_ NOTIFY configurationChanged)
  Q_PROPERTY(bool directTap MEMBER directTap_ NOTIFY configurationChanged)
  Q_PROPERTY(bool secondaryTap MEMBER secondaryTap_ NOTIFY configurationChanged)
  Q_PROPERTY(bool hasDragPayload MEMBER hasDragPayload_ NOTIFY configurationChanged)
  Q_PROPERTY(bool restedInTurnedBox MEMBER restedInTurnedBox_ NOTIFY configurationChanged)
  // The drawn card's sliding layer, whose scene rect is the painted rect.
  Q_PROPERTY(QQuickItem* visualItem MEMBER visualItem_ NOTIFY configurationChanged)
  // The drawn card in this item's coordinates, without the hover lift.
  Q_PROPERTY(QRectF visualRect MEMBER visualRect_ NOTIFY configurationChanged)
  // The lift of the drawn card, from the visual state and the scope's snapshot.
  Q_PROPERTY(QSizeF drawnSize MEMBER drawnSize_ NOTIFY configurationChanged)
  // In the order up, right, left, none.
  Q_PROPERTY(int hoverDirection MEMBER hoverDirection_ NOTIFY configurationChanged)
  Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY configurationChanged)
  Q_PROPERTY(bool liftWhenSelected MEMBER liftWhenSelected_ NOTIFY configurationChanged)
  Q_PROPERTY(bool dragging MEMBER dragging_ NOTIFY configurationChanged)
  Q_PROPERTY(bool elevated MEMBER elevated_ NOTIFY configurationChanged)
  Q_PROPERTY(bool rested MEMBER rested_ NOTIFY configurationChanged)
  // The halo: shown while selected or targetable, always drawn in the last
  // colour it had while shown, so that it fades out in that colour.
  Q_PROPERTY(bool targetable READ targetable WRITE setTargetable NOTIFY configurationChanged)
  Q_PROPERTY(QColor haloColor READ haloColor WRITE setHaloColor NOTIFY configurationChanged)
  Q_PROPERTY(bool haloShown READ haloShown NOTIFY liftChanged)
  Q_PROPERTY(QColor drawnHaloColor READ drawnHaloColor NOTIFY liftChanged)
  Q_PROPERTY(QPointF liftOffset READ liftOffset NOTIFY liftChanged)
  Q_PROPERTY(bool shadowShown READ shadowShown NOTIFY liftChanged)
  Q_PROPERTY(QPointF shadowOffset READ shadowOffset NOTIFY liftChanged)
  Q_PROPERTY(double shadowOpacity READ shadowOpacity NOTIFY liftChanged)
  Q_PROPERTY(double shadowBlur READ shadowBlur NOTIFY liftChanged)
  // True from a press until its release or cancel: the gesture belongs to this card even when
  // the card is hidden meanwhile (a dragged board card is drawn by the drag).
  Q_PROPERTY(bool held READ held NOTIFY heldChanged)

 public:
  explicit SceneCardPointerArea(QQuickItem* parent = nullptr);

  [[nodiscard]] SceneCardInteractionScope* scope() const { return scope_; }
  void setScope(SceneCardInteractionScope* scope);
  [[nodiscard]] QString resolvedId() const;

  [[nodiscard]] bool targetable() const { return targetable_; }
  void setTargetable(bool targetable);
  [[nodiscard]] bool selected() const { return selected_; }
  void setSelected(bool selected);
  [[nodiscard]] QColor haloColor() const { return haloColor_; }
  void setHaloColor(const QColor& color);
  [[nodiscard]] bool haloShown() const { return selected_ || targetable_; }
  [[nodiscard]] QColor drawnHaloColor() const;

  [[nodiscard]] SceneCardLift lift() const;
  [[nodiscard]] QPointF liftOffset() const { return lift().offset; }
  [[nodiscard]] bool shadowShown() const { return lift().shadowShown; }
  [[nodiscard]] QPointF shadowOffset() const { return lift().shadowOffset; }
  [[nodiscard]] double shadowOpacity() const { return lift().shadowOpacity; }
  [[nodiscard]] double shadowBlur() const { return lift().shadowBlur; }

  [[nodiscard]] bool held() const { return pressed_.has_value(); }

  [[nodiscard]] QRectF logicalSceneRect() const;
  [[nodiscard]] QRectF currentSceneRect() const;
  [[nodiscard]] QRectF fallbackSceneRect() const;

 Q_SIGNALS:
  void configurationChanged();
  void liftChanged();
  void heldChanged();
  void hoverEntered();
  void hoverExited();
  void tapped(QRectF rect);
  void secondaryTapped();
  void secondaryPointerDown(QVariantMap event);
  void dragPointerDown(QRectF rect, QVariant visualRect, QVariantMap event);
  void primaryPointerDown(QRectF rect, QVariant visualRect, QVariantMap event);
  void pointerMoved(QVariantMap event);
  void pointerReleased(QVariantMap event);
  void pointerCancelled(QVariantMap event);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverMoveEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;

 private:
  [[nodiscard]] SceneCardPointerEvent pointerEvent(const QMouseEvent& event) const;
  [[nodiscard]] SceneCardPointerHandlers* handlers() const;
  [[nodiscard]] bool hasPreview() const { return preview_.isValid() && !preview_.isNull(); }
  void notifyHover(QPointF scenePosition);
  void rememberHalo();
  void setPressed(std::optional<SceneCardPointerEvent> pressed);

  QPointer<SceneCardInteractionScope> scope_;
  QString interactionId_;
  QString previewCardId_;
  QString hoverKey_;
  QVariant preview_;
  bool interactive_ = true;
  bool directTap_ = false;
  bool secondaryTap_ = false;
  bool hasDragPayload_ = false;
  bool restedInTurnedBox_ = false;
  QPointer<QQuickItem> visualItem_;
  QRectF visualRect_;
  QSizeF drawnSize_;
  int hoverDirection_ = 0;
  bool selected_ = false;
  bool liftWhenSelected_ = true;
  bool dragging_ = false;
  bool elevated_ = false;
  bool rested_ = false;
  bool targetable_ = false;
  QColor haloColor_ = Qt::transparent;
  QColor lastHaloColor_ = Qt::transparent;
  SceneCardTapTracker tap_;
  std::optional<int> secondaryPointer_;
  std::optional<SceneCardPointerEvent> pressed_;
};

[[nodiscard]] QVariantMap sceneCardPointerEventMap(const SceneCardPointerEvent& event);

}  // namespace zelk::online::game_scene::views
