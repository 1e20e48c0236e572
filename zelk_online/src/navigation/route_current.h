#pragma once

#include <QMetaObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace zelk::online {

// The navigation stack (a StackView) the item lies in, or none.
[[nodiscard]] QQuickItem* enclosingNavigationStack(const QQuickItem* item);
// Whether the page the item lies on is the stack's current page; true outside any stack.
[[nodiscard]] bool itemsPageIsCurrent(const QQuickItem* item);
// Whether nothing lies over the item's page: it is its stack's current page and no dialog
// that is still open (not closing) covers its window.
[[nodiscard]] bool itemsPageIsUncovered(const QQuickItem* item);

// Tells the views beside it whether their page is the one on view in the
// navigation stack: false while another page is pushed over it.
class RouteCurrent : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool current READ current NOTIFY currentChanged)

 public:
  explicit RouteCurrent(QQuickItem* parent = nullptr);
  ~RouteCurrent() override;

  [[nodiscard]] bool current() const { return current_; }
  // Read when asked rather than followed: a dialog opens and closes without telling the page.
  Q_INVOKABLE bool uncovered() const { return itemsPageIsUncovered(this); }

 Q_SIGNALS:
  void currentChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 private:
  // Follows the parent chain (a new parent may bring another stack) and the stack's current page.
  void follow();
  Q_SLOT void refresh();

  std::vector<QMetaObject::Connection> followed_;
  bool current_ = true;
};

}  // namespace zelk::online
