#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zelk::online {

// A field that keeps the keyboard while the player uses the rest of its page:
// a press anywhere else in the window leaves the focus where it is and only
// puts the caret at the end of the text, dropping any selection. The press
// itself goes on to whatever lies under it.
class TextFieldOutsidePress : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* field READ field WRITE setField NOTIFY fieldChanged)

 public:
  using QObject::QObject;

  [[nodiscard]] QQuickItem* field() const { return field_; }
  void setField(QQuickItem* field);

 Q_SIGNALS:
  void fieldChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QQuickWindow* window);
  void collapseSelectionToEnd();

  QPointer<QQuickItem> field_;
  QPointer<QQuickWindow> window_;
};

}  // namespace zelk::online
