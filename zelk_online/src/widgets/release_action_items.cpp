/*
 * Feeds Qt Quick pointer events into release-action trackers and scope states, and answers
 * hit-test questions over the item tree. An area forwards mouse, touch and hover events to its
 * tracker, which reads the area's bounds and actions back through hooks. A scope higher up the
 * parent chain watches its window through an event filter, so it still hears a release after the
 * pressed area has gone. Areas look up their scope once complete and again after a parent or
 * window change. The hit-path functions walk the visible, enabled items from the front and turn
 * the areas and blockers on the path into markers.
 */
#include "widgets/release_action_items.h"

#include "widgets/whole_items.h"

#include "safety/app_safety_service.h"

#include <QQuickWindow>

#include <algorithm>

namespace zelk::online {

// The area and the scope's filter both take mouse ids from here, so the two know one press by the
// same key.
int pointerIdOf(const QPointerEvent* event) {
  return event->pointCount() > 0 ? static_cast<int>(event->points().front().id()) : 0;
}

namespace {

// Left counts 1 and right 2, so both held give 3; a middle button alone gives 0.
int buttonsOf(const QMouseEvent* event) {
  int buttons = 0;
  if (event->buttons().testFlag(Qt::LeftButton)) buttons |= 1;
  if (event->buttons().testFlag(Qt::RightButton)) buttons |= 2;
  return buttons;
}

}  // namespace

// The hooks read the members at each call, so a changed action or size counts from the next call
// on. The tracker is declared last, so those members exist before it and outlive it.
ReleaseActionArea::ReleaseActionArea(QQuickItem* parent)
    : QQuickItem(parent),
      tracker_(ReleaseActionTracker::Hooks{
          .globalRect = [this] { return globalRect(); },
          .primaryAction = [this] { return wrap(pressedAction_); },
          .secondaryAction = [this] { return wrap(secondaryPressedAction_); },
          .changed = [this] { Q_EMIT stateChanged(); },
      }) {
  setAcceptedMouseButtons(Qt::AllButtons);
  setAcceptHoverEvents(true);
  setAcceptTouchEvents(true);
  feedbackBaseColor_ = QColor::fromRgba(0xFF0B57D0);
}

ReleaseAction ReleaseActionArea::wrap(const QJSValue& action) const {
  if (!action.isCallable()) return nullptr;
  // The lambda holds its own copy of the action, so it does not depend on the property keeping its
  // value. A script exception comes back as an error value, which would go unnoticed if it were
  // not reported here.
  return [action]() mutable {
    const QJSValue result = action.call();
    if (result.isError()) {
      AppSafetyService::instance().reportUncaughtError(QStringLiteral("ReleaseActionError"), result.toString());
    }
  };
}

void ReleaseActionArea::setPressedAction(const QJSValue& action) {
  pressedAction_ = action;
  Q_EMIT actionsChanged();
  Q_EMIT stateChanged();
}

void ReleaseActionArea::setSecondaryPressedAction(const QJSValue& action) {
  secondaryPressedAction_ = action;
  Q_EMIT actionsChanged();
  Q_EMIT stateChanged();
}

void ReleaseActionArea::setReleaseActionId(const QString& id) {
  if (id == releaseActionId_) return;
  releaseActionId_ = id;
  // The registration is renewed before the signal, so handlers already find the scope knowing the
  // new id.
  syncScope();
  Q_EMIT releaseActionIdChanged();
}

void ReleaseActionArea::setCursorShape(int shape) {
  if (shape == cursorShape()) return;
  setCursor(QCursor(static_cast<Qt::CursorShape>(shape)));
  Q_EMIT cursorShapeChanged();
}

std::optional<QColor> ReleaseActionArea::feedbackColorValue() const {
  return zelkReleaseActionFeedbackColor(feedbackBaseColor_, tracker_.showArmedFeedback(showFeedback_),
                                        tracker_.showHoverFeedback(showFeedback_));
}

// In scene coordinates, like the positions passed to the tracker. Without a window or an area
// there is no rectangle; for a rotated item it is the bounding one.
std::optional<QRectF> ReleaseActionArea::globalRect() const {
  if (window() == nullptr || width() <= 0 || height() <= 0) return std::nullopt;
  return mapRectToScene(QRectF(0, 0, width(), height()));
}

ReleaseActionHitMarker ReleaseActionArea::marker() const {
  return ReleaseActionHitMarker{activeHitTarget_, false, tracker_.trackedPointer()};
}

void ReleaseActionArea::syncScope() {
  // While QML is still setting properties the id may be missing, so earlier calls do nothing and
  // componentComplete makes the first registration.
  if (!isComponentComplete()) return;
  ReleaseActionScope* scope = ReleaseActionScope::maybeOf(this);
  std::optional<QString> id;
  if (!releaseActionId_.isEmpty()) id = releaseActionId_;
  tracker_.syncScopeRegistration(scope != nullptr ? &scope->state() : nullptr, id);
}

void ReleaseActionArea::componentComplete() {
  // The base call must come first: it is what makes isComponentComplete true, and syncScope
  // returns early until then.
  QQuickItem::componentComplete();
  syncScope();
}

void ReleaseActionArea::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  // A control that leaves the window during a press no longer acts on its
  // release; what it armed in its scope stays with the scope.
  if (change == ItemSceneChange && value.window == nullptr) tracker_.forgetPointer();
  // A control hidden under the pointer (its page covered by another) hears of no hover
  // leave: it stops counting as hovered, so that its tooltip goes with it.
  if (change == ItemVisibleHasChanged && !value.boolValue && tracker_.hovered()) tracker_.hoverExit();
  if (change == ItemParentHasChanged || change == ItemSceneChange) syncScope();
}

void ReleaseActionArea::mousePressEvent(QMouseEvent* event) {
  // Accepting makes this item the mouse grabber, so the moves and the release of the press come
  // here too.
  event->accept();
  tracker_.pointerDown(pointerIdOf(event), buttonsOf(event), event->scenePosition());
}

void ReleaseActionArea::mouseMoveEvent(QMouseEvent* event) {
  tracker_.pointerMove(pointerIdOf(event), event->scenePosition());
}

void ReleaseActionArea::mouseReleaseEvent(QMouseEvent* event) {
  if (window() == nullptr) return;
  tracker_.pointerUp(pointerIdOf(event), event->scenePosition());
}

void ReleaseActionArea::mouseUngrabEvent() {
  // A control taken out of the window during a press (a row rebuilt under the
  // same id) leaves the armed action to its scope.
  if (window() == nullptr) {
    tracker_.forgetPointer();
  } else if (const auto pointer = tracker_.trackedPointer()) {
    // Still in the window, so the grab ended or went elsewhere: a pointer still tracked is
    // cancelled, and without one nothing happens.
    tracker_.pointerCancel(*pointer);
  }
}

void ReleaseActionArea::touchEvent(QTouchEvent* event) {
  event->accept();
  for (const QEventPoint& point : event->points()) {
    const int pointer = static_cast<int>(point.id());
    switch (point.state()) {
      // Touch points carry no buttons, so each counts as the left button, 1.
      case QEventPoint::Pressed: tracker_.pointerDown(pointer, 1, point.scenePosition()); break;
      case QEventPoint::Updated: tracker_.pointerMove(pointer, point.scenePosition()); break;
      case QEventPoint::Released: tracker_.pointerUp(pointer, point.scenePosition()); break;
      default: break;
    }
  }
  if (event->type() == QEvent::TouchCancel) mouseUngrabEvent();
}

void ReleaseActionArea::touchUngrabEvent() { mouseUngrabEvent(); }

void ReleaseActionArea::hoverEnterEvent(QHoverEvent* event) {
  event->accept();
  tracker_.hoverEnter();
}

void ReleaseActionArea::hoverLeaveEvent(QHoverEvent* event) {
  event->accept();
  tracker_.hoverExit();
}

ReleaseActionScope::ReleaseActionScope(QQuickItem* parent) : QQuickItem(parent) {
  WholeItems<ReleaseActionScope>::add(this);
}

ReleaseActionScope::~ReleaseActionScope() {
  // Taken off the list first, so that a search through maybeOf no longer finds a scope that is
  // being torn down.
  WholeItems<ReleaseActionScope>::remove(this);
  if (window_) window_->removeEventFilter(this);
}

// The search starts at the item's parent, so a scope is not its own answer, and the nearest
// enclosing one wins.
ReleaseActionScope* ReleaseActionScope::maybeOf(const QQuickItem* item) {
  for (QQuickItem* parent = item != nullptr ? item->parentItem() : nullptr; parent != nullptr;
       parent = parent->parentItem()) {
    if (auto* scope = WholeItems<ReleaseActionScope>::find(parent)) return scope;
  }
  return nullptr;
}

void ReleaseActionScope::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemSceneChange) watchWindow(value.window);
}

void ReleaseActionScope::watchWindow(QQuickWindow* window) {
  // The old window's filter goes first, so the scope hears one window at a time; a null window
  // just ends the watching.
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
}

// A window's filter runs before the window delivers the event to its items, so the scope hears a
// release ahead of the area. The base implementation returns false, which lets the event travel
// on.
bool ReleaseActionScope::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    state_.handlePointerUp(pointerIdOf(mouse), mouse->scenePosition());
  } else if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchUpdate) {
    // With two fingers down, lifting one arrives as a TouchUpdate holding a Released point; only
    // the last lift is a TouchEnd. Both are therefore searched.
    for (const QEventPoint& point : static_cast<QTouchEvent*>(event)->points()) {
      if (point.state() == QEventPoint::Released) state_.handlePointerUp(static_cast<int>(point.id()), point.scenePosition());
    }
  } else if (event->type() == QEvent::TouchCancel) {
    for (const QEventPoint& point : static_cast<QTouchEvent*>(event)->points()) state_.cancelPointer(static_cast<int>(point.id()));
  }
  return QQuickItem::eventFilter(watched, event);
}

ReleaseActionHitBlocker::ReleaseActionHitBlocker(QQuickItem* parent) : QQuickItem(parent) {
  // The accepted buttons also put the blocker on the hit path, since takesPointerItself looks at
  // them.
  setAcceptedMouseButtons(Qt::AllButtons);
}

namespace {

// The window's popup overlay never takes a press itself here: it would only for a modal
// popup, and the program opens none. It stays shown while anything is parented to it (the
// signed-in program keeps its hidden reconnect cover there), so counting it would find it
// over every card; what it holds takes the pointer like any other item.
bool takesPointerItself(const QQuickItem* item) {
  return item->acceptedMouseButtons() != Qt::NoButton && !item->inherits("QQuickOverlay");
}

// The hit path as the pointer would find it: the topmost child subtree under
// the point that holds an item taking the pointer, then its ancestors. `takesAll`, when
// given, counts as taking the pointer anywhere within its bounds.
bool collectHitPath(QQuickItem* item, QPointF scenePosition, std::vector<QQuickItem*>& path,
                    const QQuickItem* takesAll = nullptr) {
  if (!item->isVisible() || !item->isEnabled()) return false;
  const QPointF local = item->mapFromScene(scenePosition);
  QList<QQuickItem*> children = item->childItems();
  // The stable sort keeps sibling order for equal z, and the reverse walk starts at the top: A (z
  // 0), B (z 1), C (z 0) sort to A, C, B and are tried as B, C, A.
  std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    // Children are tried before the item's own bounds, since a child may reach outside its parent.
    // The first hit ends the search, and each ancestor is added on the way back, whether or not it
    // takes the pointer, so the path runs innermost first.
    if (collectHitPath(*child, scenePosition, path, takesAll)) {
      path.push_back(item);
      return true;
    }
  }
  if ((item == takesAll || takesPointerItself(item)) && item->contains(local)) {
    path.push_back(item);
    return true;
  }
  return false;
}

}  // namespace

std::vector<ReleaseActionHitMarker> releaseActionHitPath(QQuickItem* root, QPointF scenePosition) {
  std::vector<QQuickItem*> items;
  if (root != nullptr) collectHitPath(root, scenePosition, items);
  std::vector<ReleaseActionHitMarker> markers;
  // Other items leave no marker but still decide the path: a plain mouse area lying over a release
  // area as its sibling keeps that area out of the result.
  for (QQuickItem* item : items) {
    if (auto* area = qobject_cast<ReleaseActionArea*>(item)) {
      markers.push_back(area->marker());
    } else if (auto* blocker = qobject_cast<ReleaseActionHitBlocker*>(item)) {
      markers.push_back(ReleaseActionHitMarker{true, blocker->countsAsEmptyChain(), std::nullopt});
    }
  }
  return markers;
}

ReleaseActionHitDisposition releaseActionHitDisposition(QQuickItem* root, QPointF scenePosition) {
  return releaseActionHitDisposition(releaseActionHitPath(root, scenePosition));
}

bool hitTestContainsActiveReleaseActionTarget(QQuickItem* root, QPointF scenePosition, int pointer) {
  return hitPathContainsActiveReleaseActionTarget(releaseActionHitPath(root, scenePosition), pointer);
}

bool pressLandsWithin(QQuickItem* root, const QQuickItem* item, QPointF scenePosition) {
  if (root == nullptr || item == nullptr) return false;
  std::vector<QQuickItem*> path;
  collectHitPath(root, scenePosition, path, item);
  // The item is on the path when it was hit itself or when something inside it was, as ancestors
  // are included. A hit on something drawn over it yields a path without it.
  return std::find(path.begin(), path.end(), item) != path.end();
}

}  // namespace zelk::online
