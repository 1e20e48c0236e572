#pragma once

#include "cards/card_visual_views.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QVariantMap>

#include <memory>
#include <stdexcept>

namespace zelk::test {

// Builds a small scene from QML text that imports the ZelkOnline module and
// shows it in an offscreen window, so a test can send pointer and key events.
class QuickScene {
 public:
  // `properties` are set on the root before anything in the scene completes.
  explicit QuickScene(const QByteArray& qml, QSize size = {400, 300}, const QVariantMap& properties = {}) {
    engine_.addImportPath(QStringLiteral("qrc:/"));
    online::cards::installCardPictureProvider(engine_);
    QQmlComponent component(&engine_);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
    // Qt 6.4 crashes when a component with errors is asked for its required properties.
    if (component.isError()) throw std::runtime_error(component.errorString().toStdString());
    root_.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
    if (!root_) throw std::runtime_error(component.errorString().toStdString());
    window_.resize(size);
    root_->setParentItem(window_.contentItem());
    root_->setSize(size);
    window_.show();
    if (!QTest::qWaitForWindowExposed(&window_)) throw std::runtime_error("window not exposed");
  }

  // Views let go of with deleteLater (a navigation stack's pages) go while their engine still
  // lives: left for the next test's event loop, their running animations would tick on there
  // with their engine gone.
  ~QuickScene() {
    root_.reset();
    flushDeferredDeletes();
  }
  QuickScene(const QuickScene&) = delete;
  QuickScene& operator=(const QuickScene&) = delete;

  QQuickWindow& window() { return window_; }
  QQuickItem* root() { return root_.get(); }
  QQmlEngine& engine() { return engine_; }

  // Searches the visual tree too, where views made by repeaters and
  // loaders live without being QObject children of the root.
  template <typename T = QQuickItem>
  T* find(const QString& objectName) const {
    if (T* child = root_->findChild<T*>(objectName)) return child;
    return qobject_cast<T*>(findItem(window_.contentItem(), objectName));
  }

  // The first item of that name that is shown, where hidden copies exist too (the
  // seat not shown of a two-seat host draws its own table); the window's overlay
  // layer, beside its content, is searched after it.
  QQuickItem* findShown(const QString& objectName) const {
    QQuickItem* content = window_.contentItem();
    return findShownItem(content->parentItem() != nullptr ? content->parentItem() : content, objectName);
  }

  QPoint centerOf(const QString& objectName) const {
    auto* item = find(objectName);
    if (item == nullptr) throw std::runtime_error("no item " + objectName.toStdString());
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
  }

  QVariant property(const char* name) const { return root_->property(name); }

  // Types the text into the item that has the keyboard focus, one key at a time.
  void type(const QString& text) {
    for (const QChar c : text) QTest::keyClick(&window_, c.toLatin1());
  }

 private:
  static void flushDeferredDeletes() {
    // A deletion can let go of more views in turn.
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static QQuickItem* findItem(QQuickItem* item, const QString& objectName) {
    if (item->objectName() == objectName) return item;
    for (QQuickItem* child : item->childItems()) {
      if (QQuickItem* found = findItem(child, objectName)) return found;
    }
    return nullptr;
  }

  static QQuickItem* findShownItem(QQuickItem* item, const QString& objectName) {
    if (!item->isVisible()) return nullptr;
    if (item->objectName() == objectName) return item;
    for (QQuickItem* child : item->childItems()) {
      if (QQuickItem* found = findShownItem(child, objectName)) return found;
    }
    return nullptr;
  }

  QQmlEngine engine_;
  QQuickWindow window_;
  std::unique_ptr<QQuickItem> root_;
};

}  // namespace zelk::test
