/*
 * Finds the item under the press and the item under the release with the same tree search, and
 * accepts the click when both searches end on one item.
 */
#include "game_scene/screen/scene_drawer_scrim.h"

#include <QQmlEngine>
#include <QQuickItem>

namespace zelk::online::game_scene {
namespace {

// Depth first, a parent before its children: the first match wins, and a hidden or disabled item
// rules out its whole subtree.
const QQuickItem* shownItemAt(const QQuickItem* item, QPointF scenePoint, const QStringList& names) {
  if (item == nullptr || !item->isVisible() || !item->isEnabled()) return nullptr;
  if (names.contains(item->objectName()) && item->contains(item->mapFromScene(scenePoint))) return item;
  for (const QQuickItem* child : item->childItems()) {
    if (const QQuickItem* found = shownItemAt(child, scenePoint, names)) return found;
  }
  return nullptr;
}

}  // namespace

SceneDrawerScrim& SceneDrawerScrim::instance() {
  static SceneDrawerScrim scrim;
  return scrim;
}

SceneDrawerScrim* SceneDrawerScrim::create(QQmlEngine*, QJSEngine*) {
  // The scrim is a function-local static, so the QML engine must not delete it.
  QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
  return &instance();
}

bool SceneDrawerScrim::clickLandsOn(QQuickItem* scope, QPointF pressed, QPointF released, const QStringList& names) {
  const QQuickItem* target = shownItemAt(scope, released, names);
  return target != nullptr && target == shownItemAt(scope, pressed, names);
}

}  // namespace zelk::online::game_scene
