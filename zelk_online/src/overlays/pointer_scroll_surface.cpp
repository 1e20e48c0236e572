#include "overlays/pointer_scroll_surface.h"

#include "navigation/app_error_notifications.h"

#include <QMouseEvent>
#include <QQuickWindow>
#include <QElapsedTimer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <exception>

namespace zelk::online::overlays {
namespace {

// A wheel notch scrolls this far, as a wheel step does elsewhere in the program.
constexpr double pixelsPerNotch = 100.0;

struct ScrollGeometry {
  bool vertical = true;
  ScrollAxisDirection axis = ScrollAxisDirection::down;
  double offset = 0;
  double minExtent = 0;
  double maxExtent = 0;
};

bool isScrollView(const QQuickItem* item) { return item->inherits("QQuickFlickable"); }

ScrollGeometry geometryOf(const QQuickItem* view) {
  ScrollGeometry geometry;
  const auto orientation = view->property("orientation");
  if (orientation.isValid()) {
    geometry.vertical = orientation.toInt() == Qt::Vertical;
  } else {
    const double extraHeight = view->property("contentHeight").toDouble() - view->height();
    const double extraWidth = view->property("contentWidth").toDouble() - view->width();
    geometry.vertical = !(extraWidth > 0 && extraHeight <= 0);
  }
  if (geometry.vertical) {
    const bool reversed = view->property("verticalLayoutDirection").toInt() == 1;
    geometry.axis = reversed ? ScrollAxisDirection::up : ScrollAxisDirection::down;
    geometry.offset = view->property("contentY").toDouble();
    geometry.minExtent = view->property("originY").toDouble();
    geometry.maxExtent = geometry.minExtent + view->property("contentHeight").toDouble() - view->height();
  } else {
    const bool reversed = view->property("effectiveLayoutDirection").toInt() == Qt::RightToLeft;
    geometry.axis = reversed ? ScrollAxisDirection::left : ScrollAxisDirection::right;
    geometry.offset = view->property("contentX").toDouble();
    geometry.minExtent = view->property("originX").toDouble();
    geometry.maxExtent = geometry.minExtent + view->property("contentWidth").toDouble() - view->width();
  }
  geometry.maxExtent = std::max(geometry.minExtent, geometry.maxExtent);
  return geometry;
}

void setOffset(QQuickItem* view, bool vertical, double offset) {
  view->setProperty(vertical ? "contentY" : "contentX", offset);
}

}  // namespace

PointerScrollSurface::PointerScrollSurface(QQuickItem* parent)
    : PointerScrollSurface(QtEventLoopScheduler::instance(), platformHostKeyState(), parent) {}

PointerScrollSurface::PointerScrollSurface(Scheduler& scheduler, std::unique_ptr<HostKeyState> keys, QQuickItem* parent)
    : QQuickItem(parent), keys_(std::move(keys)) {
  autoScroll_ = std::make_unique<MiddleButtonAutoScroll>(
      scheduler, *keys_, [this](QPointF anchor, QPointF step) { scrollDirectly(anchor, step); });
  autoScroll_->changed = [this] {
    if (watched_ != nullptr) {
      if (autoScroll_->active()) {
        watched_->setCursor(Qt::SizeAllCursor);
      } else {
        watched_->unsetCursor();
      }
    }
    Q_EMIT autoScrollChanged();
  };
  setAcceptedMouseButtons(Qt::NoButton);
  watch(window());
}

PointerScrollSurface::~PointerScrollSurface() {
  if (watched_ != nullptr) watched_->removeEventFilter(this);
  autoScroll_->changed = nullptr;
  autoScroll_->stop();
  for (auto& entry : animated_) {
    if (entry->animation != nullptr) entry->animation->deleteLater();
  }
}

void PointerScrollSurface::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemSceneChange) watch(value.window);
  QQuickItem::itemChange(change, value);
}

void PointerScrollSurface::watch(QQuickWindow* window) {
  if (window == watched_) return;
  if (watched_ != nullptr) watched_->removeEventFilter(this);
  watched_ = window;
  if (window != nullptr) window->installEventFilter(this);
}

bool PointerScrollSurface::eventFilter(QObject* watched, QEvent* event) {
  try {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        autoScroll_->pointerDown(mouse->scenePosition(), mouse->button() == Qt::MiddleButton);
        break;
      }
      case QEvent::MouseMove:
        autoScroll_->pointerPosition(static_cast<QMouseEvent*>(event)->scenePosition());
        break;
      case QEvent::HoverMove:
        autoScroll_->pointerPosition(static_cast<QHoverEvent*>(event)->scenePosition());
        break;
      case QEvent::MouseButtonRelease:
        autoScroll_->pointerUp();
        break;
      case QEvent::Wheel: {
        if (middleButtonAutoScrollDispatching()) break;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Qt counts a wheel turned away from the user as positive; a scroll delta counts
        // the way the content offset grows.
        const QPointF delta = !wheel->pixelDelta().isNull()
                                  ? -QPointF(wheel->pixelDelta())
                                  : -QPointF(wheel->angleDelta()) / 120.0 * pixelsPerNotch;
        if (smoothScroll(wheel->scenePosition(), delta.x(), delta.y())) return true;
        break;
      }
      default:
        break;
    }
  } catch (const std::exception& error) {
    AppErrorNotifications::instance().show(error);
  }
  return QQuickItem::eventFilter(watched, event);
}

namespace {

// What a branch of the item tree holds under a point: a scroll view, an item that takes
// the pointer there (so nothing drawn below it is reached), or nothing at all.
struct ScrollHit {
  QQuickItem* view = nullptr;
  bool decided = false;
};

bool takesPointer(const QQuickItem* item) {
  return item->acceptedMouseButtons() != Qt::NoButton || item->acceptTouchEvents();
}

// The items of one level from the top of the drawing down: by z, and later siblings over
// earlier ones of the same z.
QList<QQuickItem*> topFirst(const QQuickItem* item) {
  auto children = item->childItems();
  std::stable_sort(children.begin(), children.end(),
                   [](const QQuickItem* a, const QQuickItem* b) { return a->z() > b->z(); });
  // stable_sort keeps the earlier sibling first among equals; the later one is drawn over it.
  for (auto begin = children.begin(); begin != children.end();) {
    auto end = std::find_if(begin, children.end(), [&](const QQuickItem* c) { return c->z() != (*begin)->z(); });
    std::reverse(begin, end);
    begin = end;
  }
  return children;
}

ScrollHit scrollHitAt(QQuickItem* item, QPointF windowPoint, QQuickItem* pathView) {
  const bool sizeless = item->width() == 0 && item->height() == 0 && !item->clip();
  // A bare Item of no size still holds what is drawn inside it.
  const bool inside = !sizeless && item->contains(item->mapFromScene(windowPoint));
  if (!sizeless && !inside) return {};
  if (isScrollView(item)) pathView = item;
  for (auto* child : topFirst(item)) {
    if (!child->isVisible() || !child->isEnabled()) continue;
    // The surface and its marker are never what lies under the pointer: the marker sits
    // right on the auto-scroll's anchor, the one point that scroll looks up, and its glyph
    // would end the search there with no scroll view on the path.
    if (qobject_cast<PointerScrollSurface*>(child) != nullptr) continue;
    const auto hit = scrollHitAt(child, windowPoint, pathView);
    if (hit.decided) return hit;
  }
  // Layers that only draw over the page (overlays, banners, this surface) let the search
  // go on below them; anything that takes the pointer ends it with what lies on its path.
  if (inside && (pathView == item || takesPointer(item))) return {pathView, true};
  return {};
}

}  // namespace

QQuickItem* PointerScrollSurface::innermostScrollViewAt(QQuickItem* root, QPointF windowPoint) {
  if (root == nullptr) return nullptr;
  return scrollHitAt(root, windowPoint, nullptr).view;
}

bool PointerScrollSurface::smoothScroll(QPointF windowPoint, double dx, double dy) {
  if (watched_ == nullptr) return false;
  QQuickItem* view = innermostScrollViewAt(watched_->contentItem(), windowPoint);
  if (view == nullptr) return false;
  const auto geometry = geometryOf(view);
  auto& entry = animated_[view];
  if (!entry) {
    entry = std::make_shared<Animated>();
    connect(view, &QObject::destroyed, this, [this, view] { animated_.remove(view); });
  }
  if (entry->vertical != geometry.vertical) {
    entry->target.reset();
    entry->vertical = geometry.vertical;
  }
  const auto target = entry->target.step(dx, dy, geometry.axis, geometry.offset, geometry.minExtent, geometry.maxExtent);
  if (!target) return true;
  // Driven by a timer of its own and the wall clock, not by the window's frames, so the
  // glide ends on time whether or not the scene is being drawn.
  if (entry->animation != nullptr) entry->animation->deleteLater();
  auto* timer = new QTimer(view);
  timer->setInterval(8);
  const double from = geometry.offset;
  const double to = *target;
  const bool vertical = geometry.vertical;
  const auto generation = entry->target.generation();
  std::weak_ptr<Animated> held = entry;
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  connect(timer, &QTimer::timeout, view, [view, timer, from, to, vertical, clock] {
    const double progress = static_cast<double>(clock->elapsed()) / static_cast<double>(smoothScrollDuration.count());
    setOffset(view, vertical, from + (to - from) * smoothScrollEase(progress));
    if (progress >= 1.0) timer->deleteLater();
  });
  connect(timer, &QObject::destroyed, this, [held, generation] {
    if (auto animated = held.lock()) animated->target.animationEnded(generation);
  });
  entry->animation = timer;
  timer->start();
  return true;
}

void PointerScrollSurface::scrollDirectly(QPointF windowPoint, QPointF step) {
  if (watched_ == nullptr) return;
  QQuickItem* view = innermostScrollViewAt(watched_->contentItem(), windowPoint);
  if (view == nullptr) return;
  const auto geometry = geometryOf(view);
  double delta = geometry.vertical ? step.y() : (step.x() != 0.0 ? step.x() : step.y());
  if (geometry.axis == ScrollAxisDirection::up || geometry.axis == ScrollAxisDirection::left) delta = -delta;
  setOffset(view, geometry.vertical, std::clamp(geometry.offset + delta, geometry.minExtent, geometry.maxExtent));
}

}  // namespace zelk::online::overlays
