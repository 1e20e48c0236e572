#include "game_scene/screen/game_scene_screen_launcher.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

#include <vector>

#include "battle/local_self_game_session.h"
#include "generated/zelk_generated_registries.h"
#include "navigation/app_error_notifications.h"
#include "settings/ui_preferences_controller.h"

namespace zelk::online::game_scene {
namespace {

// A starter set as a fifty-card deck: its first Leader and four copies of each other card.
protocol::OnlineDeckSubmission starterDeck(const engine::CardRegistryMap& set, const std::string& name) {
  constexpr std::size_t deckSize = 50;
  constexpr std::size_t copies = 4;
  protocol::OnlineDeckSubmission deck;
  deck.displayName = name;
  deck.deckName = name;
  std::vector<std::string> others;
  for (const auto& [id, definition] : set) {
    deck.cardDefinitions.push_back(*definition);
    if (definition->type == engine::CardType::leader) {
      if (deck.leaderId.empty()) deck.leaderId = id;
    } else {
      others.push_back(id);
    }
  }
  std::vector<std::string> main;
  for (std::size_t copy = 0; copy < copies && main.size() < deckSize; ++copy) {
    for (const auto& id : others) {
      if (main.size() < deckSize) main.push_back(id);
    }
  }
  deck.mainDeckIds = engine::ImmutableList<std::string>(std::move(main));
  return deck;
}

// Items made by loaders and repeaters are found only through the visual tree.
QQuickItem* findItem(QQuickItem* item, const QString& objectName) {
  if (item->objectName() == objectName) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = findItem(child, objectName)) return found;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<battle::LocalSelfGameSession> makeStarterLocalSelfMatch(Scheduler& scheduler, std::string playmatId) {
  return std::make_unique<battle::LocalSelfGameSession>(
      scheduler, starterDeck(engine::ZelkGeneratedSt01Registry::nativeDefinitions(), "Player 1"),
      starterDeck(engine::ZelkGeneratedSt02Registry::nativeDefinitions(), "Player 2"), std::move(playmatId), false);
}

GameSceneScreenPage* openGameSceneScreen(QQuickItem* anyItemOfWindow, GameSceneSession& session,
                                         GameSceneScreenPage::Options options,
                                         std::unique_ptr<GameSceneSession> owned) {
  QQuickWindow* window = anyItemOfWindow != nullptr ? anyItemOfWindow->window() : nullptr;
  QQuickItem* stack = window != nullptr ? findItem(window->contentItem(), QStringLiteral("navigation-stack")) : nullptr;
  QJSEngine* engine = stack != nullptr ? qjsEngine(stack) : nullptr;
  if (engine == nullptr) return nullptr;
  auto* page = new GameSceneScreenPage(session, std::move(options), QtEventLoopScheduler::instance(), std::move(owned));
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
