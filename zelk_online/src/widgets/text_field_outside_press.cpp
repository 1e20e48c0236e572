/*
 * Filters the events of the window that holds the field and moves the caret when a press lands
 * outside it. setField() and the field's windowChanged signal both lead to watch(), which keeps
 * the filter on one window at a time.
 */
#include "widgets/text_field_outside_press.h"

#include <QMouseEvent>
#include <QQuickWindow>

namespace zelk::online {

void TextFieldOutsidePress::setField(QQuickItem* field) {
  if (field_ == field) return;
  if (field_) disconnect(field_, nullptr, this, nullptr);
  field_ = field;
  watch(field_ ? field_->window() : nullptr);
  if (field_) connect(field_, &QQuickItem::windowChanged, this, &TextFieldOutsidePress::watch);
  Q_EMIT fieldChanged();
}

void TextFieldOutsidePress::watch(QQuickWindow* window) {
  if (window_ == window) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
}

bool TextFieldOutsidePress::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && field_ && field_->hasActiveFocus() && field_->isVisible()) {
    const auto* press = static_cast<QMouseEvent*>(event);
    // The press is mapped from the scene into the field's own coordinates, which contains()
    // expects.
    if (!field_->contains(field_->mapFromScene(press->scenePosition()))) collapseSelectionToEnd();
  }
  return QObject::eventFilter(watched, event);
}

void TextFieldOutsidePress::collapseSelectionToEnd() {
  // Called by name because QQuickItem itself has no text members; the field must offer `deselect`,
  // `cursorPosition` and `length`.
  QMetaObject::invokeMethod(field_, "deselect");
  field_->setProperty("cursorPosition", field_->property("length"));
}

}  // namespace zelk::online
