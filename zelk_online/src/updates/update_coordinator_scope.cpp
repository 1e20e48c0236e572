#include "updates/update_coordinator_scope.h"

namespace zelk::online {

void UpdateCoordinatorScope::setCoordinator(UpdateCoordinator* coordinator) {
  if (coordinator_ == coordinator) return;
  coordinator_ = coordinator;
  Q_EMIT coordinatorChanged();
}

UpdateCoordinatorScope* UpdateCoordinatorScope::nearest(const QQuickItem* item) {
  for (auto* current = const_cast<QQuickItem*>(item); current != nullptr; current = current->parentItem()) {
    if (auto* scope = qobject_cast<UpdateCoordinatorScope*>(current)) return scope;
  }
  return nullptr;
}

UpdateCoordinator* UpdateCoordinatorScope::maybeOf(const QQuickItem* item) {
  auto* scope = nearest(item);
  return scope != nullptr ? scope->coordinator() : nullptr;
}

}  // namespace zelk::online
