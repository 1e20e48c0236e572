#pragma once

#include <QObject>
#include <QSet>

namespace zelk::online {

// The items of one class that are whole: from the end of their constructor to the start
// of their destructor. While such an item is destroyed, its QQuickItem base still tells
// the items below it that their window changed, and they look for it among their
// ancestors; a qobject_cast would then hand them an object whose own members are gone.
// Items live on the GUI thread only.
template <class Item>
class WholeItems {
 public:
  static void add(const Item* item) { items().insert(item); }
  static void remove(const Item* item) { items().remove(item); }

  // The object as an Item while it is whole; nullptr otherwise.
  static Item* find(QObject* object) { return items().contains(object) ? static_cast<Item*>(object) : nullptr; }
  static const Item* find(const QObject* object) {
    return items().contains(object) ? static_cast<const Item*>(object) : nullptr;
  }

 private:
  static QSet<const QObject*>& items() {
    static QSet<const QObject*> whole;
    return whole;
  }
};

}  // namespace zelk::online
