/*
 * Turns the mouse and hover events of one card into calls on the screen's handlers and signals for
 * its own listeners. A press records the held event, captures the card's scene rects and may arm
 * the tap tracker; a release or a lost grab ends that state. Ids and preview go to the handlers
 * found through the scope, and the scope's snapshot flows back into the lift. Scope and
 * configuration changes both end in liftChanged, so whoever draws the card needs just that signal
 * to refresh its lift.
 */
#include "game_scene/views/scene_card_pointer_area.h"

#include <QMouseEvent>

#include <algorithm>

#include "game_scene/views/scene_frame_clock.h"

namespace zelk::online::game_scene::views {

QVariantMap sceneCardPointerEventMap(const SceneCardPointerEvent& event) {
  return {{QStringLiteral("pointerId"), event.pointerId},
          {QStringLiteral("buttons"), static_cast<int>(event.buttons)},
          {QStringLiteral("button"), static_cast<int>(event.button)},
          {QStringLiteral("x"), event.scenePosition.x()},
          {QStringLiteral("y"), event.scenePosition.y()},
          {QStringLiteral("localX"), event.localPosition.x()},
          {QStringLiteral("localY"), event.localPosition.y()},
          {QStringLiteral("timestamp"),
           event.timestamp ? QVariant(static_cast<double>(event.timestamp->count())) : QVariant()}};
}

SceneCardPointerArea::SceneCardPointerArea(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
  setAcceptHoverEvents(true);
  // Lets the setters emit one signal: any configuration change also counts as a lift change.
  connect(this, &SceneCardPointerArea::configurationChanged, this, &SceneCardPointerArea::liftChanged);
}

void SceneCardPointerArea::setScope(SceneCardInteractionScope* scope) {
  if (scope_ == scope) return;
  // Without this, the old scope would go on triggering lift updates here.
  if (scope_ != nullptr) disconnect(scope_, nullptr, this, nullptr);
  scope_ = scope;
  if (scope_ != nullptr) {
    connect(scope_, &SceneCardInteractionScope::snapshotChanged, this, &SceneCardPointerArea::liftChanged);
    connect(scope_, &SceneCardInteractionScope::hoverEnabledChanged, this, &SceneCardPointerArea::liftChanged);
  }
  Q_EMIT configurationChanged();
}

void SceneCardPointerArea::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  // Runs after the field is set and before the signal, so listeners already read the matching halo
  // colour.
  rememberHalo();
  Q_EMIT configurationChanged();
}

void SceneCardPointerArea::setTargetable(bool targetable) {
  if (targetable_ == targetable) return;
  targetable_ = targetable;
  rememberHalo();
  Q_EMIT configurationChanged();
}

void SceneCardPointerArea::setHaloColor(const QColor& color) {
  if (haloColor_ == color) return;
  haloColor_ = color;
  rememberHalo();
  Q_EMIT configurationChanged();
}

void SceneCardPointerArea::setPressed(std::optional<SceneCardPointerEvent> pressed) {
  const bool was = pressed_.has_value();
  pressed_ = std::move(pressed);
  // Signals only the change between held and not held; a second button pressed meanwhile replaces
  // the stored event silently.
  if (was != pressed_.has_value()) Q_EMIT heldChanged();
}

void SceneCardPointerArea::rememberHalo() {
  // Keeps the colour last shown, so that drawnHaloColor still has it once the halo is no longer
  // shown.
  if (haloShown()) lastHaloColor_ = haloColor_;
}

QColor SceneCardPointerArea::drawnHaloColor() const {
  return lastHaloColor_.alpha() == 0 ? QColor(Qt::transparent) : lastHaloColor_;
}

QString SceneCardPointerArea::resolvedId() const {
  return sceneCardInteractionId(interactionId_, previewCardId_, hoverKey_);
}

SceneCardPointerHandlers* SceneCardPointerArea::handlers() const {
  // A card without an id never reaches the screen's handlers, even with a scope set.
  if (scope_ == nullptr || resolvedId().isEmpty()) return nullptr;
  return scope_->handlers();
}

SceneCardLift SceneCardPointerArea::lift() const {
  static constexpr SceneHoverDirection directions[] = {SceneHoverDirection::up, SceneHoverDirection::right,
                                                       SceneHoverDirection::left, SceneHoverDirection::none};
  // The index is clamped before the table lookup: -1 becomes up and 7 becomes none. Without a
  // scope the card is never hovered, pressed or release-lifting, though hovering counts as
  // enabled.
  const QString id = resolvedId();
  return sceneCardLift({.drawnSize = drawnSize_,
                        .direction = directions[std::clamp(hoverDirection_, 0, 3)],
                        .selected = selected_,
                        .liftWhenSelected = liftWhenSelected_,
                        .dragging = dragging_,
                        .elevated = elevated_,
                        .rested = rested_,
                        .hovered = scope_ != nullptr && scope_->isHovered(id),
                        .pressed = scope_ != nullptr && scope_->isPressed(id),
                        .releaseLifting = scope_ != nullptr && scope_->isReleaseLifting(id),
                        .hoverEnabled = scope_ == nullptr || scope_->hoverEnabled()});
}

QRectF SceneCardPointerArea::logicalSceneRect() const { return mapRectToScene(visualRect_); }

QRectF SceneCardPointerArea::currentSceneRect() const {
  // A visual item with a real size gives the rect as it stands now, transforms included; otherwise
  // the logical rect is moved by the computed lift.
  if (visualItem_ != nullptr && visualItem_->width() > 0 && visualItem_->height() > 0) {
    return visualItem_->mapRectToScene(QRectF(0, 0, visualItem_->width(), visualItem_->height()));
  }
  return logicalSceneRect().translated(liftOffset());
}

QRectF SceneCardPointerArea::fallbackSceneRect() const { return mapRectToScene(QRectF(0, 0, width(), height())); }

SceneCardPointerEvent SceneCardPointerArea::pointerEvent(const QMouseEvent& event) const {
  SceneCardPointerEvent result;
  result.pointerId = event.points().isEmpty() ? 0 : event.points().first().id();
  result.buttons = event.buttons();
  result.button = event.button();
  result.scenePosition = event.scenePosition();
  result.localPosition = event.position();
  // A zero timestamp means no event time, which makes the tap tracker fall back on the frame
  // clock.
  if (event.timestamp() != 0) result.timestamp = std::chrono::milliseconds(event.timestamp());
  return result;
}

void SceneCardPointerArea::mousePressEvent(QMouseEvent* event) {
  // Accepted before the visibility test, so the press does not pass through to an item below.
  event->accept();
  if (!isVisible()) return;
  const SceneCardPointerEvent pointer = pointerEvent(*event);
  const QVariantMap eventMap = sceneCardPointerEventMap(pointer);
  const bool primary = event->button() == Qt::LeftButton;
  const bool secondary = event->button() == Qt::RightButton;
  // Both rects are taken before any handler or signal runs, so nothing those change can alter the
  // geometry sent with this press.
  const QRectF rect = logicalSceneRect();
  const auto visual = sceneCardDistinctVisualRect(rect, currentSceneRect());
  const QVariant visualValue = visual ? QVariant(*visual) : QVariant();
  setPressed(pointer);

  if (interactive_ && (primary || secondary)) {
    if (SceneCardPointerHandlers* screen = handlers()) screen->cardPointerDown(resolvedId(), preview_, pointer);
    // A card with an id but no preview gets both the screen's call and this signal.
    if (resolvedId().isEmpty() || !hasPreview()) Q_EMIT hoverEntered();
  }
  if (secondary) {
    // A right press drops a left tap still pending, so the later left release cannot count as one.
    tap_.forget();
    secondaryPointer_ = pointer.pointerId;
    Q_EMIT secondaryPointerDown(eventMap);
  }
  // A draggable card never arms the direct tap; its press goes out through the drag signal
  // instead.
  if (interactive_ && primary && directTap_ && !hasDragPayload_) {
    tap_.press(pointer.pointerId, pointer.scenePosition, restedInTurnedBox_ ? fallbackSceneRect() : rect,
               pointer.timestamp, SceneFrameClock::instance().now());
  }
  if (primary && hasDragPayload_) Q_EMIT dragPointerDown(rect, visualValue, eventMap);
  if (primary) Q_EMIT primaryPointerDown(rect, visualValue, eventMap);
}

void SceneCardPointerArea::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!isVisible()) return;
  Q_EMIT pointerMoved(sceneCardPointerEventMap(pointerEvent(*event)));
}

void SceneCardPointerArea::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // Cleared before the visibility test, so a card hidden during the press does not stay held.
  setPressed(std::nullopt);
  if (!isVisible()) return;
  const SceneCardPointerEvent pointer = pointerEvent(*event);
  Q_EMIT pointerReleased(sceneCardPointerEventMap(pointer));
  if (interactive_) {
    if (SceneCardPointerHandlers* screen = handlers()) screen->cardPointerUp(resolvedId(), pointer);
  }
  if (event->button() == Qt::RightButton) {
    const bool same = secondaryPointer_ == pointer.pointerId;
    secondaryPointer_.reset();
    if (same && secondaryTap_ && contains(event->position())) Q_EMIT secondaryTapped();
    // A right release ends here and leaves the tap tracker alone.
    return;
  }
  // Read first because release() forgets the press and its rect.
  const auto tapRect = tap_.tapRect();
  // Without a scope there is no time limit, so a long press still counts as a tap.
  const std::optional<milliseconds> limit =
      scope_ != nullptr ? std::optional<milliseconds>(scope_->tapTimeout()) : std::nullopt;
  const bool tap = tap_.release(pointer.pointerId, pointer.scenePosition, pointer.timestamp,
                                SceneFrameClock::instance().now(), limit);
  if (tap && interactive_ && directTap_ && tapRect) {
    const QRectF current = currentSceneRect();
    // Sends where the card is drawn now, or the rect stored at the press when that one is empty.
    Q_EMIT tapped(current.isEmpty() ? *tapRect : current);
  }
}

void SceneCardPointerArea::mouseUngrabEvent() {
  // A normal release has already cleared pressed_, so only a press whose grab was taken away is
  // reported as cancelled.
  if (!pressed_) return;
  // Copied because setPressed clears the stored event, which is the only source of position and
  // pointer id here.
  const SceneCardPointerEvent pointer = *pressed_;
  setPressed(std::nullopt);
  secondaryPointer_.reset();
  Q_EMIT pointerCancelled(sceneCardPointerEventMap(pointer));
  if (interactive_) {
    if (SceneCardPointerHandlers* screen = handlers()) screen->cardPointerCancel(resolvedId(), pointer);
  }
  tap_.cancel(pointer.pointerId);
}

void SceneCardPointerArea::notifyHover(QPointF scenePosition) {
  if (!isVisible()) return;
  if (SceneCardPointerHandlers* screen = handlers()) screen->cardPointerEnter(resolvedId(), preview_, scenePosition);
  if (resolvedId().isEmpty() || !hasPreview()) Q_EMIT hoverEntered();
}

void SceneCardPointerArea::hoverEnterEvent(QHoverEvent* event) { notifyHover(event->scenePosition()); }

// Each move repeats the enter call with the new position, so handlers must accept many enters for
// one exit.
void SceneCardPointerArea::hoverMoveEvent(QHoverEvent* event) { notifyHover(event->scenePosition()); }

void SceneCardPointerArea::hoverLeaveEvent(QHoverEvent* event) {
  if (!isVisible()) return;
  if (SceneCardPointerHandlers* screen = handlers()) screen->cardPointerExit(resolvedId(), event->scenePosition());
  // Sent whether or not the card has an id or preview, unlike hoverEntered, so an exit can arrive
  // without an earlier enter signal.
  Q_EMIT hoverExited();
}

}  // namespace zelk::online::game_scene::views
