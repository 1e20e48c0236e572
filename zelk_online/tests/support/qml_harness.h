#pragma once

#include "cards/card_visual_views.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlContext>
#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <stdexcept>

namespace zelk::test {

// Loads one view of the ZelkOnline module into an offscreen window, so a test
// can read its items and grab a picture of it.
class QmlHarness {
 public:
  QmlHarness() {
    engine_.addImportPath(QStringLiteral("qrc:/"));
    online::cards::installCardPictureProvider(engine_);
    window_.resize(1280, 800);
  }

  // Views let go of with deleteLater go while their engine still lives (see QuickScene).
  ~QmlHarness() {
    root_.reset();
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QmlHarness(const QmlHarness&) = delete;
  QmlHarness& operator=(const QmlHarness&) = delete;

  QQmlEngine& engine() { return engine_; }
  QQmlContext* context() { return engine_.rootContext(); }

  // Creates qrc:/ZelkOnline/<name>.qml with the given initial properties. An
  // item is shown in the harness window; a window is shown as itself.
  QObject* load(const QString& name, const QVariantMap& properties = {}) {
    QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/ZelkOnline/%1.qml").arg(name)));
    root_.reset(component.createWithInitialProperties(properties));
    if (!root_) throw std::runtime_error(component.errorString().toStdString());
    if (auto* item = qobject_cast<QQuickItem*>(root_.get())) {
      item->setParentItem(window_.contentItem());
      item->setSize(window_.size());
      window_.show();
    } else if (auto* window = qobject_cast<QQuickWindow*>(root_.get())) {
      window->show();
    }
    return root_.get();
  }

  template <typename T = QObject>
  T* find(const QString& objectName) const {
    return root_ ? root_->findChild<T*>(objectName) : nullptr;
  }

  QImage grab() {
    auto* window = qobject_cast<QQuickWindow*>(root_.get());
    return (window != nullptr ? window : &window_)->grabWindow();
  }

 private:
  QQmlEngine engine_;
  QQuickWindow window_;
  std::unique_ptr<QObject> root_;
};

}  // namespace zelk::test
