#include <gtest/gtest.h>

#include "battle/battle_lobby_client.h"
#include "battle/battle_screen.h"
#include "game_scene/screen/game_scene_screen.h"
#include "game_scene/screen/game_scene_screen_page.h"
#include "profile/profile_screen.h"
#include "support/memory_preferences_store.h"
#include "settings/ui_preferences_controller.h"

#include "battle/fake_battle_lobby.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/standin_players.h"

#include <QTest>

namespace zelk::online::battle {
namespace lobby_replays_end_to_end_test {

using test::settledOnStandin;

// The lobby on the real stand-in after a finished match: the profile preview
// opens the profile window, its tabs switch, and the history's replay opens on
// the match screen once the window has gone.
class LobbyReplaysEndToEnd : public ::testing::Test {
 protected:
  // The catalogue is filled and installed before the test body creates a BattleScreen.
  void SetUp() override {
    catalog.cards = test::testCatalogue();
    BattleScreenController::setCardCatalogForTesting(&catalog);
    server.start();
  }
  // The override is static and points at a member of this fixture, so it has to be cleared before
  // the fixture is destroyed.
  void TearDown() override { BattleScreenController::setCardCatalogForTesting(nullptr); }

  OnlineGameClient& signUp(const std::string& username) {
    // The vector holds pointers, so the reference returned for Ada stays valid when signing up
    // Rook makes the vector grow.
    auto& client =
        *clients.emplace_back(std::make_unique<OnlineGameClient>(test::standinClientDependencies(server, scheduler)));
    test::signUpOnStandin(client, server, username + "@example.test", username);
    settledOnStandin(client.listSocial());
    return client;
  }

  // Ada beats Rook in a friend match; the replay is Ada's.
  std::string playMatch(OnlineGameClient& ada, OnlineGameClient& rook) { return test::playFriendMatchOnStandin(ada, rook); }

  test::FakeCardCatalog catalog;
  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  // Declared last and therefore destroyed first, while the server and scheduler the clients were
  // built with still exist.
  std::vector<std::unique_ptr<OnlineGameClient>> clients;
};

TEST_F(LobbyReplaysEndToEnd, TheProfileWindowOpensSwitchesTabsAndOpensAReplayFromTheHistory) {
  auto& ada = signUp("Ada");
  auto& rook = signUp("Rook");
  const auto replayId = QString::fromStdString(playMatch(ada, rook));
  ASSERT_FALSE(replayId.isEmpty());

  // The lobby client and the preferences are declared before the scene because it receives them as
  // raw pointers; in this order the scene is destroyed first.
  OnlineBattleLobbyClient lobbyClient(ada);
  settings::UiPreferencesController preferences{std::make_shared<settings::MemoryPreferencesStore>()};
  test::QuickScene scene(R"(
      import QtQuick
      import ZelkOnline
      ZelkNavigationStack {
          id: stack
          required property QtObject lobbyClient
          required property QtObject uiPreferences
          objectName: "navigation-stack"
          function popPage() { stack.pop() }
          initialItem: BattleScreen { client: stack.lobbyClient; preferences: stack.uiPreferences }
      }
    )",
                         {1600, 900},
                         QVariantMap{{"lobbyClient", QVariant::fromValue<QObject*>(&lobbyClient)},
                                     {"uiPreferences", QVariant::fromValue<QObject*>(&preferences)}});
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("battle-profile-preview") != nullptr; }, 15'000));
  QTest::qWait(300);
  const auto click = [&](const QString& name) {
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf(name));
  };
  click("battle-profile-preview");
  ASSERT_TRUE(test::waitUntil([&] {
    auto* surface = scene.find("battle-profile-window");
    // The surface has to be opaque as well as visible, so the size below is read from a window
    // that has finished opening.
    return surface && surface->isVisible() && surface->opacity() == 1;
  }));
  EXPECT_EQ(scene.find("battle-profile-window")->size(), QSizeF(1120, 852));
  auto* page = scene.find("profile-page");
  ASSERT_NE(page, nullptr);
  auto* model = qvariant_cast<profile::ProfileScreenModel*>(page->property("model"));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->publicName(), "Ada");
  const auto openKey = QStringLiteral("battle-replay-open-") + replayId;
  // The window can be open before the history lists the match, so the test waits for the entry's
  // button before it clicks.
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown(openKey) != nullptr; }));
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "profile_window_history_standin.png"));

  click("profile-tab-stats");
  EXPECT_EQ(model->selectedTab(), "stats");
  click("profile-tab-history");
  EXPECT_EQ(model->selectedTab(), "history");

  // The replay: the window hides first, then the match screen is pushed.
  click(openKey);
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("game-scene-screen-page") != nullptr; }, 15'000));
  auto* surface = scene.find("battle-profile-window");
  ASSERT_NE(surface, nullptr);
  // The surface is still found but not visible: the profile window is kept when it closes, and the
  // match screen is not shown beneath it.
  EXPECT_FALSE(surface->isVisible());
  // A replay from the lobby has no bug-report sender of its own.
  auto* replayPage = qvariant_cast<game_scene::GameSceneScreenPage*>(
      scene.find("game-scene-screen-page")->property("screen"));
  ASSERT_NE(replayPage, nullptr);
  EXPECT_FALSE(replayPage->screen().params().bugReportSubmitter);
  // Marked busy in the history while it is shown.
  const auto cardKey = QStringLiteral("battle-replay-") + replayId;
  // The entry can be looked up although the match screen covers it, since the lobby stays in the
  // stack below.
  EXPECT_TRUE(scene.find(cardKey)->property("opening").toBool());
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "lobby_replay_opened.png"));

  // Pops the match screen through the stack's own function, without depending on a button of that
  // screen.
  QMetaObject::invokeMethod(scene.root(), "popPage");
  // The page may outlive the pop for a while, so its removal is awaited first and the cleared mark
  // separately after it.
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("game-scene-screen-page") == nullptr; }, 15'000));
  // Left: the history no longer marks the match as opening.
  ASSERT_TRUE(test::waitUntil([&] {
    auto* card = scene.find(cardKey);
    return card && !card->property("opening").toBool();
  }, 15'000));
}

}  // namespace lobby_replays_end_to_end_test
}  // namespace zelk::online::battle
