/*
 * Works out whether views may run their timers by walking up the parent chain. Each attached
 * reading caches the answer, listens to the chain's items and signals only when the answer
 * changes.
 */
#include "widgets/ticker_mode.h"

namespace zelk::online {

TickerMode::TickerMode(QQuickItem* parent) : QQuickItem(parent) {}

void TickerMode::setTickersOn(bool on) {
  if (on == tickersOn_) return;
  tickersOn_ = on;
  Q_EMIT tickersOnChanged();
}

TickerModeReading* TickerMode::qmlAttachedProperties(QObject* object) { return new TickerModeReading(object); }

bool tickersOnAt(const QQuickItem* item) {
  // The walk starts at the item itself, so a switch that reads its own attached value counts too.
  for (const QQuickItem* link = item; link != nullptr; link = link->parentItem()) {
    if (const auto* mode = qobject_cast<const TickerMode*>(link); mode != nullptr && !mode->tickersOn()) return false;
  }
  return true;
}

// An object that is not an item has no chain to walk, so its reading stays true.
TickerModeReading::TickerModeReading(QObject* viewer) : QObject(viewer), viewer_(qobject_cast<QQuickItem*>(viewer)) {
  follow();
}

TickerModeReading::~TickerModeReading() { unfollow(); }

void TickerModeReading::unfollow() {
  for (const QMetaObject::Connection& connection : followed_) disconnect(connection);
  followed_.clear();
}

// Watches every link of the parent chain (a new parent anywhere may bring other
// switches) and every switch on it.
void TickerModeReading::follow() {
  // The old connections go first; otherwise each change of parent would add duplicates and leave
  // former ancestors followed.
  unfollow();
  for (QQuickItem* link = viewer_; link != nullptr; link = link->parentItem()) {
    followed_.push_back(connect(link, &QQuickItem::parentChanged, this, &TickerModeReading::follow));
    if (auto* mode = qobject_cast<TickerMode*>(link)) {
      followed_.push_back(connect(mode, &TickerMode::tickersOnChanged, this, &TickerModeReading::refresh));
    }
  }
  refresh();
}

void TickerModeReading::refresh() {
  const bool on = tickersOnAt(viewer_);
  if (on == tickersOn_) return;
  tickersOn_ = on;
  Q_EMIT tickersOnChanged();
}

}  // namespace zelk::online
