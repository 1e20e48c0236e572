/*
 * Finds the scale that applies to a view by walking up its parents, and keeps a reading of it
 * current through signals. Scopes and scaled texts enter themselves in WholeItems, where the
 * upward walks look them up. A reading connects in follow() to what its values depend on, and
 * refresh() recomputes them and announces those that differ. A scaled text owns a reading of its
 * own place, so a new factor there travels on through textScaleChanged to the readings below it.
 */
#include "widgets/page_height_scale_scope.h"

#include "widgets/whole_items.h"

#include <QQuickWindow>

namespace zelk::online {

PageHeightScaleScope::PageHeightScaleScope(QQuickItem* parent) : QQuickItem(parent) {
  WholeItems<PageHeightScaleScope>::add(this);
}

PageHeightScaleScope::~PageHeightScaleScope() { WholeItems<PageHeightScaleScope>::remove(this); }

void PageHeightScaleScope::setPageHeight(double height) {
  if (height == pageHeight_) return;
  pageHeight_ = height;
  Q_EMIT pageHeightChanged();
}

PageHeightScaleReading* PageHeightScaleScope::qmlAttachedProperties(QObject* object) {
  return new PageHeightScaleReading(object);
}

PageHeightScaledText::PageHeightScaledText(QQuickItem* parent)
    : QQuickItem(parent), ownReading_(new PageHeightScaleReading(this)) {
  connect(ownReading_, &PageHeightScaleReading::factorChanged, this, &PageHeightScaledText::textScaleChanged);
  WholeItems<PageHeightScaledText>::add(this);
}

// The views below stop finding this one, and its own reading goes before the base class
// tells it of the lost window: a text being destroyed announces no new scale.
PageHeightScaledText::~PageHeightScaledText() {
  WholeItems<PageHeightScaledText>::remove(this);
  delete ownReading_;
}

void PageHeightScaledText::setMultiplier(double multiplier) {
  if (multiplier == multiplier_) return;
  multiplier_ = multiplier;
  Q_EMIT multiplierChanged();
  Q_EMIT textScaleChanged();
}

void PageHeightScaledText::setScaling(bool scaling) {
  if (scaling == scaling_) return;
  scaling_ = scaling;
  Q_EMIT scalingChanged();
  Q_EMIT textScaleChanged();
}

double PageHeightScaledText::textScale() const {
  // A factor of 1.2 and a multiplier of 1.5 give 1.8. Scaled texts further up have no part in
  // this, so nested multipliers do not add up.
  return scaling_ ? pageHeightScaleOf(this).factor * multiplier_ : 1.0;
}

PageHeightScale pageHeightScaleOf(const QQuickItem* item) {
  if (item == nullptr) return PageHeightScale::forHeight(0);
  // Starts at the parent, so a scope is not scaled by its own height.
  for (const QQuickItem* above = item->parentItem(); above != nullptr; above = above->parentItem()) {
    if (const auto* scope = WholeItems<PageHeightScaleScope>::find(above)) {
      // The nearest scope decides even while its height is unset: not a number gives 1.0, and the
      // window is not asked.
      return PageHeightScale::forHeight(scope->pageHeight());
    }
  }
  return PageHeightScale::forHeight(item->window() != nullptr ? item->window()->height() : 0);
}

double pageHeightTextScaleOf(const QQuickItem* item) {
  for (const QQuickItem* above = item != nullptr ? item->parentItem() : nullptr; above != nullptr;
       above = above->parentItem()) {
    if (const auto* scaled = WholeItems<PageHeightScaledText>::find(above)) return scaled->textScale();
  }
  return 1.0;
}

PageHeightScaleReading::PageHeightScaleReading(QObject* viewer)
    : QObject(viewer), viewer_(qobject_cast<QQuickItem*>(viewer)) {
  // Kept out of followed_, so unfollow() leaves it connected for the reading's whole life. A
  // viewer that is not a QQuickItem leaves viewer_ null, and both values stay 1.0.
  if (viewer_) connect(viewer_, &QQuickItem::windowChanged, this, &PageHeightScaleReading::follow);
  follow();
}

PageHeightScaleReading::~PageHeightScaleReading() { unfollow(); }

void PageHeightScaleReading::unfollow() {
  for (const QMetaObject::Connection& connection : followed_) disconnect(connection);
  followed_.clear();
}

// Watches exactly what the values depend on: every link of the parent chain up
// to the nearest scope (a new parent anywhere there may bring another scope or
// scaled text), that scope's height or else the window's, and the nearest
// scaled text.
void PageHeightScaleReading::follow() {
  // Each parent change runs this again; without dropping the old connections first, they would
  // pile up and keep watching items no longer above the viewer.
  unfollow();
  if (viewer_) {
    const PageHeightScaleScope* scope = nullptr;
    const PageHeightScaledText* scaled = nullptr;
    for (QQuickItem* link = viewer_; link != nullptr && (scope == nullptr || scaled == nullptr);
         link = link->parentItem()) {
      followed_.push_back(connect(link, &QQuickItem::parentChanged, this, &PageHeightScaleReading::follow));
      QQuickItem* above = link->parentItem();
      // The walk may go on past the first scope in search of a scaled text, or the reverse, so the
      // null checks keep the nearest of each.
      if (auto* aboveScope = WholeItems<PageHeightScaleScope>::find(above); aboveScope != nullptr && scope == nullptr) {
        scope = aboveScope;
        followed_.push_back(
            connect(aboveScope, &PageHeightScaleScope::pageHeightChanged, this, &PageHeightScaleReading::refresh));
      }
      if (auto* aboveScaled = WholeItems<PageHeightScaledText>::find(above); aboveScaled != nullptr && scaled == nullptr) {
        scaled = aboveScaled;
        followed_.push_back(
            connect(aboveScaled, &PageHeightScaledText::textScaleChanged, this, &PageHeightScaleReading::refresh));
      }
    }
    if (scope == nullptr && viewer_->window() != nullptr) {
      followed_.push_back(connect(viewer_->window(), &QWindow::heightChanged, this, &PageHeightScaleReading::refresh));
    }
  }
  // A new place in the tree can change the values without any of the watched signals firing, so
  // they are read at once.
  refresh();
}

void PageHeightScaleReading::refresh() {
  const double factor = pageHeightScaleOf(viewer_).factor;
  const double textScale = pageHeightTextScaleOf(viewer_);
  if (factor != factor_) {
    // Stored before the signal, so a handler that reads the factor gets the new one.
    factor_ = factor;
    Q_EMIT factorChanged();
  }
  if (textScale != textScale_) {
    textScale_ = textScale;
    Q_EMIT textScaleChanged();
  }
}

}  // namespace zelk::online
