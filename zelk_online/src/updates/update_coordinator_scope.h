#pragma once

#include "updates/update_coordinator.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zelk::online {

// Makes the update coordinator reachable from every item below it, so that a
// match screen can hold updates back while it is open.
class UpdateCoordinatorScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(zelk::online::UpdateCoordinator* coordinator READ coordinator WRITE setCoordinator NOTIFY coordinatorChanged)

 public:
  explicit UpdateCoordinatorScope(QQuickItem* parent = nullptr) : QQuickItem(parent) {}

  [[nodiscard]] UpdateCoordinator* coordinator() const { return coordinator_; }
  void setCoordinator(UpdateCoordinator* coordinator);

  // The nearest scope at or above the item, or none. Whoever depends on it
  // follows its coordinatorChanged(), which is sent only when the scope comes
  // to hold another coordinator, never for the coordinator's own changes.
  [[nodiscard]] static UpdateCoordinatorScope* nearest(const QQuickItem* item);
  // The coordinator of the nearest scope at or above the item, or none.
  [[nodiscard]] static UpdateCoordinator* maybeOf(const QQuickItem* item);

 Q_SIGNALS:
  void coordinatorChanged();

 private:
  QPointer<UpdateCoordinator> coordinator_;
};

}  // namespace zelk::online
