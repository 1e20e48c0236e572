/*
 * Puts a match screen on the window's navigation stack by calling the stack's QML push with a page
 * object built in C++. The page is made before the push, since the pushed QML receives it as its
 * screen property, and it is tied to the pushed item once the push has returned one.
 */
#include "game_scene/screen/game_scene_screen_launcher.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

#include <vector>

#include "navigation/app_error_notifications.h"
#include "settings/ui_preferences_controller.h"

namespace zelk::online::game_scene {
namespace {

// Items made by loaders and repeaters are found only through the visual tree.
QQuickItem* findItem(QQuickItem* item, const QString& objectName) {
  if (item->objectName() == objectName) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, objectName)) return found;
  }
  return nullptr;
}

}  // namespace

GameSceneScreenPage* openGameSceneScreen(QQuickItem* anyItemOfWindow, GameSceneSession& session,
                                         GameSceneScreenPage::Options options,
                                         std::unique_ptr<GameSceneSession> owned) {
  QQuickWindow* window = anyItemOfWindow != nullptr ? anyItemOfWindow->window() : nullptr;
  QQuickItem* stack = window != nullptr ? findItem(window->contentItem(), QStringLiteral("navigation-stack")) : nullptr;
  // qjsEngine gives null for an object that no QML engine knows, so the single test below covers a
  // missing item, window, stack and engine.
  QJSEngine* engine = stack != nullptr ? qjsEngine(stack) : nullptr;
  if (engine == nullptr) return nullptr;
  auto* page = new GameSceneScreenPage(session, std::move(options), QtEventLoopScheduler::instance(), std::move(owned));
  // The page has no parent until attach, so without this the QML garbage collector could take it
  // as its own and delete it.
  QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
  QJSValue stackValue = engine->toScriptValue(static_cast<QObject*>(stack));
  const QJSValue pushed = stackValue.property(QStringLiteral("push")).callWithInstance(
      stackValue, {QJSValue(QStringLiteral("qrc:/ZelkOnline/GameSceneScreenPage.qml")),
                   engine->toScriptValue(QVariantMap{{QStringLiteral("screen"), QVariant::fromValue<QObject*>(page)}})});
  auto* item = qobject_cast<QQuickItem*>(pushed.toQObject());
  if (item == nullptr) {
    delete page;
    return nullptr;
  }
  // The stack destroys the page's item when its route is removed; the screen goes with it.
  page->attach(item);
  return page;
}

}  // namespace zelk::online::game_scene
