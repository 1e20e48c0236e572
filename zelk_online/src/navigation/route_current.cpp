/*
 * Answers whether an item's page is on view by walking the visual parent chain up to the nearest
 * stack view. RouteCurrent keeps that answer as a property by listening to each link of the chain
 * and to the stack.
 */
#include "navigation/route_current.h"

#include "widgets/overlay_dialogs.h"

#include <QQuickWindow>

namespace zelk::online {

QQuickItem* enclosingNavigationStack(const QQuickItem* item) {
  for (QQuickItem* above = item != nullptr ? item->parentItem() : nullptr; above != nullptr;
       above = above->parentItem()) {
    // Matched by class name through the meta-object, so the stack view's C++ type is not needed
    // here.
    if (above->inherits("QQuickStackView")) return above;
  }
  return nullptr;
}

bool itemsPageIsCurrent(const QQuickItem* item) {
  QQuickItem* stack = enclosingNavigationStack(item);
  if (stack == nullptr) return true;
  auto* current = qvariant_cast<QQuickItem*>(stack->property("currentItem"));
  // With nested stacks only the innermost one is asked; being hidden in an outer stack does not
  // count.
  for (QQuickItem* link = item->parentItem(); link != nullptr && link != stack; link = link->parentItem()) {
    if (link == current) return true;
  }
  return false;
}

bool itemsPageIsUncovered(const QQuickItem* item) {
  if (item == nullptr || !itemsPageIsCurrent(item)) return false;
  QQuickWindow* window = item->window();
  if (window == nullptr) return true;
  for (QQuickItem* layer : window->contentItem()->childItems()) {
    const auto* dialog = qobject_cast<const OverlayDialogHost*>(layer);
    // A dialog that contains the item does not cover it.
    if (dialog != nullptr && dialog->isVisible() && !dialog->closing() && !dialog->isAncestorOf(item)) return false;
  }
  return true;
}

// During the base constructor the override of itemChange is not yet reached, so a parent given
// here is followed explicitly.
RouteCurrent::RouteCurrent(QQuickItem* parent) : QQuickItem(parent) { follow(); }

RouteCurrent::~RouteCurrent() {
  for (const auto& connection : followed_) disconnect(connection);
}

void RouteCurrent::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemParentHasChanged) follow();
}

void RouteCurrent::follow() {
  for (const auto& connection : followed_) disconnect(connection);
  followed_.clear();
  QQuickItem* stack = enclosingNavigationStack(this);
  for (QQuickItem* link = parentItem(); link != nullptr && link != stack; link = link->parentItem()) {
    // Reparenting a link higher up sends this item no itemChange, so each link is watched.
    followed_.push_back(connect(link, &QQuickItem::parentChanged, this, &RouteCurrent::follow));
  }
  if (stack != nullptr) {
    followed_.push_back(connect(stack, SIGNAL(currentItemChanged()), this, SLOT(refresh())));
  }
  refresh();
}

void RouteCurrent::refresh() {
  const bool current = itemsPageIsCurrent(this);
  if (current == current_) return;
  current_ = current;
  Q_EMIT currentChanged();
}

}  // namespace zelk::online
