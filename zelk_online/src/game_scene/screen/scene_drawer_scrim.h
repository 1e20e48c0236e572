#pragma once

#include <QObject>
#include <QPointF>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QQuickItem;

namespace zelk::online::game_scene {

// The press beside an open drawer lands on the scrim that closes it. A click there on one of
// the page's ways home (the scrim lies over them too) takes that way as well, as it would with
// no drawer open; a swipe over the scrim reaches nothing below it.
class SceneDrawerScrim : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static SceneDrawerScrim& instance();
  static SceneDrawerScrim* create(QQmlEngine* engine, QJSEngine* scriptEngine);

  // Whether the press and the release, both in scene coordinates, land on one shown and
  // enabled item under `scope` whose name is one of `names`.
  Q_INVOKABLE static bool clickLandsOn(QQuickItem* scope, QPointF pressed, QPointF released, const QStringList& names);

 private:
  using QObject::QObject;
};

}  // namespace zelk::online::game_scene
