#pragma once

#include "overlays/middle_button_auto_scroll.h"
#include "overlays/smooth_pointer_scroll.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QTimer;

namespace zelk::online::overlays {

// Over the whole window: middle-button auto-scroll and animated wheel scrolling for every
// scroll view. It watches the window's pointer events without taking presses or moves
// from the page; it takes only the wheel events it animates.
class PointerScrollSurface : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool autoScrolling READ autoScrolling NOTIFY autoScrollChanged)
  Q_PROPERTY(QPointF anchor READ anchor NOTIFY autoScrollChanged)
  Q_PROPERTY(int markerDiameter READ markerDiameter CONSTANT)
  Q_PROPERTY(QColor markerColor READ markerColor CONSTANT)

 public:
  explicit PointerScrollSurface(QQuickItem* parent = nullptr);
  // For tests: the clock and the host's key state.
  PointerScrollSurface(Scheduler& scheduler, std::unique_ptr<HostKeyState> keys, QQuickItem* parent = nullptr);
  ~PointerScrollSurface() override;

  bool autoScrolling() const { return autoScroll_->active(); }
  QPointF anchor() const { return autoScroll_->anchor().value_or(QPointF()); }
  int markerDiameter() const { return autoScrollMarkerDiameter; }
  QColor markerColor() const { return QColor::fromRgba(autoScrollMarkerColor); }
  [[nodiscard]] const MiddleButtonAutoScroll& autoScroll() const { return *autoScroll_; }

  // The innermost scroll view under a point of the window, or none.
  [[nodiscard]] static QQuickItem* innermostScrollViewAt(QQuickItem* root, QPointF windowPoint);

 Q_SIGNALS:
  void autoScrollChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  struct Animated {
    SmoothScrollTarget target;
    QPointer<QTimer> animation;
    bool vertical = true;
  };
  void watch(QQuickWindow* window);
  bool smoothScroll(QPointF windowPoint, double dx, double dy);
  void scrollDirectly(QPointF windowPoint, QPointF step);

  std::unique_ptr<HostKeyState> keys_;
  std::unique_ptr<MiddleButtonAutoScroll> autoScroll_;
  QPointer<QQuickWindow> watched_;
  QHash<QQuickItem*, std::shared_ptr<Animated>> animated_;
};

}  // namespace zelk::online::overlays
