// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_view_model.h"

#include "localization/application_localization_controller.h"
#include "localization/count_agreement.h"

#include "decks/decks_screen_state.h"
#include "game_scene/screen/game_scene_screen_launcher.h"
#include "game_scene/views/scene_history_panel.h"
#include "game_scene/screen/game_scene_screen_page.h"
#include "home/home_screen.h"
#include "online/online_server_defaults.h"
#include "social/friends_screen_state.h"
#include "updates/update_coordinator.h"

#include "support/fake_update_coordinator_parts.h"
#include "support/game_scene_screen_fakes.h"
#include "support/empty_home_page_services.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/standin_server_fixture.h"
#include "support/wait.h"
#include "support/starter_local_match.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

// The client's pages in French, with the texts the stand-in serves.
namespace zelk::online {
namespace localization_french_pages_test {

class PlayerHomeClient : public HomeOnlineClient {
 public:
  std::optional<protocol::OnlineAccountProfile> accountProfile() const override {
    return protocol::OnlineAccountProfile::player;
  }
  // Both counts are futures that are already resolved, so the home page has no answer to wait for
  // and nothing arrives after the picture is taken.
  bool hasSessionToken() const override { return false; }
  Future<std::int64_t> newModerationReportCount() override { return Future<std::int64_t>::ready(0); }
  Future<std::int64_t> newBugReportCount() override { return Future<std::int64_t>::ready(0); }
};

// Every visible text of the window, one a line.
QString shownTexts(test::QuickScene& scene) {
  QStringList texts;
  // A `std::function` rather than `auto`, because the lambda has to call itself by name.
  std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
    // Stops the walk for the whole subtree: the children of a hidden item are not visited either.
    if (!item->isVisible()) return;
    // An item without a `text` property yields an invalid variant, which converts to an empty
    // string and is skipped like an empty label.
    if (const auto text = item->property("text").toString(); !text.isEmpty()) texts.append(text);
    for (auto* child : item->childItems()) visit(child);
  };
  visit(scene.window().contentItem());
  return texts.join(QLatin1Char('\n'));
}

// With `child`, the text is read from the first descendant of that name instead of the item
// itself. When either lookup finds nothing the result is a marker such as `<no home-nav-data>`, so
// a failed comparison prints which item was missing instead of crashing on a null pointer. The
// marker names the outer item even if it was the child that could not be found.
QString shownText(test::QuickScene& scene, const QString& objectName, const char* child = nullptr) {
  QQuickItem* item = scene.find(objectName);
  if (item != nullptr && child != nullptr) item = item->findChild<QQuickItem*>(QString::fromLatin1(child));
  return item != nullptr ? item->property("text").toString() : QStringLiteral("<no %1>").arg(objectName);
}

// Switches the whole client to French through the stand-in's texts, as
// signing in with a French account does.
class FrenchPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server has to run before its URL is asked for, and the controller needs that URL to load
    // French.
    standin.start();
    const QString serverUrl = standin.productionUrl(0).toString();
    localization = std::make_unique<ApplicationLocalizationController>(
        LocalizationControllerOptions{.catalogPath = shippedTextCatalogPath, .cacheDirectory = cache.path()});
    // The switch completes later, so its result is kept and waited for; a test body that ran
    // earlier could still read English.
    const auto switched = localization->setLanguage("fr", serverUrl, onlineCacheScopeForServerUrl(serverUrl));
    ASSERT_TRUE(test::waitUntil([&] { return switched.isFinished(); }));
    // A text only the stand-in carries: the server's texts are in use.
    ASSERT_EQ(localization->translate("Start match"), "Lancer la partie");
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp stopped early, so there may be no controller to
    // dispose of.
    if (localization) localization->dispose();
  }

  // Members are destroyed in reverse order: the controller goes first, while its cache folder and
  // the server still exist.
  QTemporaryDir cache;
  test::StandinServer standin;
  std::unique_ptr<ApplicationLocalizationController> localization;
};

TEST_F(FrenchPagesTest, TheHomeScreenShowsItsRailAndPagesInFrench) {
  test::ManualScheduler scheduler;
  // The schedulers and services are set through static functions, not passed to the scene, so they
  // must be in place before the QML creates the screens.
  HomeScreenController::setSchedulerForTesting(&scheduler);
  PreloadedPageStackController::setSchedulerForTesting(&scheduler);
  decks::DecksScreenServices deckServices = test::emptyDecksScreenServices(scheduler);
  social::FriendsScreenServices friendsServices = test::emptyFriendsScreenServices(scheduler);
  decks::DecksScreenState::setServicesForTesting(&deckServices);
  social::FriendsScreenState::setServicesForTesting(&friendsServices);
  {
    // The inner block ends the scene, and then the client it points to, before the static pointers
    // are reset below.
    PlayerHomeClient client;
    test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Item {
    required property QtObject homeClient
    HomeScreen { objectName: "home"; anchors.fill: parent; client: parent.homeClient }
}
)",
                           {1400, 1000}, QVariantMap{{"homeClient", QVariant::fromValue<QObject*>(&client)}});
    struct Expected {
      const char* objectName;
      // Null means that the named item carries the text itself, as `home-help-coming-soon` does.
      const char* child;
      const char* french;
    };
    const Expected expected[]{
        {"home-nav-decks", "home-nav-label", "Decks"},
        {"home-nav-battle", "home-nav-label", "Combat"},
        {"home-nav-friends", "home-nav-label", "Amis"},
        {"home-nav-data", "home-nav-label", "Données"},
        {"home-help-coming-soon", nullptr, "Bientôt disponible"},
        {"deck-list-new", "zelk-button-label", "Nouveau deck"},
    };
    for (const auto& e : expected) {
      EXPECT_EQ(shownText(scene, QString::fromLatin1(e.objectName), e.child), QString::fromUtf8(e.french))
          << e.objectName;
    }
    // A longer French label widens the deck list's column: it is drawn whole, not cut.
    for (const char* button : {"deck-list-new", "deck-import"}) {
      // The label is looked up inside its own button, because both buttons have a child with this
      // same name.
      auto* label = scene.find(button)->findChild<QQuickItem*>(QStringLiteral("zelk-button-label"));
      ASSERT_NE(label, nullptr) << button;
      EXPECT_FALSE(label->property("truncated").toBool()) << button;
    }
    // Work queued on the manual scheduler moves only when a frame is rendered by hand, while Qt's
    // own timers need real time; the picture is taken after both have had their turn.
    for (int frame = 0; frame < 40; ++frame) scheduler.renderFrame();
    QTest::qWait(300);
    EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "home_screen_french.png"));

    // Back in English, the same views follow at once.
    localization->setLanguage("en");
    // Read with no wait in between, so a label that changed only on a later frame would fail here.
    EXPECT_EQ(shownText(scene, "home-nav-friends", "home-nav-label"), "Friends");
  }
  // The static pointers refer to locals of this test, so they are cleared before those locals go
  // out of scope and the next test runs.
  social::FriendsScreenState::setServicesForTesting(nullptr);
  decks::DecksScreenState::setServicesForTesting(nullptr);
  HomeScreenController::setSchedulerForTesting(nullptr);
  PreloadedPageStackController::setSchedulerForTesting(nullptr);
}

TEST_F(FrenchPagesTest, TheMatchScreenShowsItsTableAndButtonsInFrench) {
  test::FakeSceneSafety safety;
  test::FakeUpdateCoordinatorClient updateClient;
  test::FakeUpdateBackend updateBackend;
  test::ManualScheduler updateScheduler;
  // The coordinator holds the address of the client and uses the fakes above, which is why they
  // are declared first and destroyed last.
  UpdateCoordinator coordinator{&updateClient, true, updateBackend.service(), updateBackend.options(updateScheduler)};
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
UpdateCoordinatorScope {
    required property UpdateCoordinator updates
    coordinator: updates
    ZelkNavigationStack {
        objectName: "navigation-stack"
        anchors.fill: parent
        initialItem: Rectangle { color: "black" }
    }
}
)",
                         {1280, 800}, {{"updates", QVariant::fromValue(&coordinator)}});
  auto owned = test::makeStarterLocalSelfMatch(QtEventLoopScheduler::instance(), "crimson");
  // The reference is taken before the call, since `owned` can no longer be dereferenced once it
  // has been moved from. The match itself stays where it is; only its ownership passes to the
  // screen.
  auto& session = *owned;
  // A `QPointer` turns null if the page is deleted, so a page that closed itself would not leave a
  // dangling pointer here.
  QPointer<game_scene::GameSceneScreenPage> page =
      game_scene::openGameSceneScreen(scene.root(), session, {.safetyService = &safety}, std::move(owned));
  ASSERT_NE(page, nullptr);
  QQuickItem* start = nullptr;
  // Being shown is not enough: the button must have been laid out and the stack's transition must
  // be over, or the click position computed below would be out of date.
  ASSERT_TRUE(test::waitUntil([&] {
    start = scene.findShown("game-scene-choose-first");
    return start != nullptr && start->width() > 0 && !scene.find("navigation-stack")->property("busy").toBool();
  }));
  EXPECT_EQ(shownText(scene, "game-scene-choose-first", "game-scene-action-label"), "Je commence");
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "match_room_french.png"));

  // Maps the button's centre to window coordinates. An unscaled button of 120 by 40 whose corner
  // lies at (580, 400) is clicked at (640, 420).
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                    start->mapToScene(QPointF(start->width() / 2, start->height() / 2)).toPoint());
  ASSERT_TRUE(test::waitUntil([&] { return page->pageForm() == "localTwoSeatHost"; }));
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("game-scene-menu-home") != nullptr; }));
  EXPECT_EQ(shownText(scene, "game-scene-menu-home"), "Accueil");
  EXPECT_EQ(shownText(scene, "game-scene-menu-button"), "Menu");
  QTest::qWait(800);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "match_screen_french.png"));

  // The engine's header, prompts and log, shown in French.
  const auto shown = [&] { return shownTexts(scene); };
  // The engine's prompt of the opening hand: its "Keep" in French.
  EXPECT_TRUE(test::waitUntil([&] { return shown().contains(QStringLiteral("\nGarder\n")); })) << shown().toStdString();
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "match_prompt_french.png"));

  // Switching back to English shows the dock's buttons in English at once, without a new prompt.
  (void)localization->setLanguage("en");
  EXPECT_TRUE(test::waitUntil([&] { return shown().contains(QStringLiteral("\nKeep\n")); })) << shown().toStdString();
}

// The texts the stand-in serves, as the program formats them in French: counts agree with their
// nouns, numbers are grouped, no-break spaces hold a number to its word and a word to its colon,
// and a rule term has the card texts' word.
TEST_F(FrenchPagesTest, TheServedTextsReadAsFrenchWritesThem) {
  // Named because a no-break space looks like an ordinary one in the source and in a failure
  // message.
  const QString noBreak(QChar(0x00A0));
  // Zero takes the singular in French, "0 signalement", where the English form for zero is the
  // plural "reports".
  EXPECT_EQ(appTrCounted(0, "Page {page} · {count} report", "Page {page} · {count} reports", {{"page", "1"}}),
            "Page 1 · 0" + noBreak + "signalement");
  // The text has no `{count}` place, so the number 19 only selects the plural noun and is not
  // shown.
  EXPECT_EQ(appTrCounted(19, "Player", "Players"), QStringLiteral("Joueurs"));
  // The number is part of the English sentence here, not an argument: `10000` comes out as 10, a
  // no-break space, then 000.
  EXPECT_EQ(localization->translate("Content must contain at most 10000 characters."),
            "Le contenu doit contenir au plus 10" + noBreak + "000" + noBreak + "caractères.");
  EXPECT_EQ(localization->translate("Too many wrong passwords. Try again in 1 second."),
            "Trop de mots de passe erronés. Réessayez dans 1" + noBreak + "seconde.");
  EXPECT_EQ(localization->translate("Pass Counter"), QStringLiteral("Passer le contre"));
  EXPECT_EQ(localization->translate("Rest"), QStringLiteral("Incliner"));
}

// Turn, phase and visibility are the same for all entries; the id follows from the sequence, so
// sequence 3 gives `log-3`.
engine::GameLogEntry frenchPagesLogEntry(std::int64_t sequence, std::optional<std::string> playerId, std::string message,
                                         engine::GameLogEntryType type) {
  return {.id = "log-" + std::to_string(sequence), .sequence = sequence, .turnNumber = 1,
          .phase = engine::GamePhase::main, .playerId = std::move(playerId), .type = type,
          .visibility = engine::GameLogVisibility::public_, .message = std::move(message)};
}

engine::GameLogSegment frenchPagesMention(std::string name, std::string publicId) {
  return {.text = std::move(name), .type = engine::GameLogSegmentType::card, .publicCardId = std::move(publicId)};
}

TEST_F(FrenchPagesTest, TheMatchHistoryShowsTheEnginesLogInFrenchAndFollowsALanguageSwitch) {
  using engine::GameLogEntryType;
  using engine::GameLogSegment;
  std::vector<engine::GameLogEntry> log{
      frenchPagesLogEntry(1, "me", "Keeps opening hand", GameLogEntryType::mulligan),
      frenchPagesLogEntry(2, "them", "Start turn: Mira.", GameLogEntryType::turn)};
  auto attack = frenchPagesLogEntry(3, "them", "Tide Caller attacks Reef Leader at 6000", GameLogEntryType::attack);
  // Joined, the segments spell the message again: "Tide Caller", " attacks ", "Reef Leader", " at
  // 6000". The plain pieces carry the spaces, and only they are expected in French; the names are
  // marked as cards and stay as written.
  attack.segments = {frenchPagesMention("Tide Caller", "ST01-002"), GameLogSegment{.text = " attacks "},
                     frenchPagesMention("Reef Leader", "ST01-001"), GameLogSegment{.text = " at 6000"}};
  log.push_back(attack);
  auto model = std::make_shared<game_scene::SceneViewModel>();
  // These ids match the `playerId` values of the log entries, which ties "me" to the near side and
  // "them" to the opponent.
  model->self.playerId = "me";
  model->opponent.playerId = "them";
  model->gameLog = engine::ImmutableList<engine::GameLogEntry>(std::move(log));

  test::ManualScheduler scheduler;
  game_scene::views::SceneHistoryPanelModel panel(scheduler);
  panel.setModel(model);
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Rectangle {
    color: "#1b2026"
    required property SceneHistoryPanelModel panel
    SceneHistoryPanel { anchors.fill: parent; anchors.margins: 8; panel: parent.panel }
}
)",
                         {360, 420}, {{"panel", QVariant::fromValue(&panel)}});
  // The panel was given the manual scheduler, so a frame is rendered by hand before its texts are
  // read.
  scheduler.renderFrame();
  for (const char* french : {"Garde sa main de départ", "attaque", "à 6000"}) {
    EXPECT_TRUE(test::waitUntil([&] { return shownTexts(scene).contains(QString::fromUtf8(french)); }))
        << french << "\n" << shownTexts(scene).toStdString();
  }
  EXPECT_TRUE(shownTexts(scene).contains(QStringLiteral("Tide Caller"))) << "the card's name as written";
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "match_history_french.png"));

  // The lane follows the switch at once, without a new log entry.
  (void)localization->setLanguage("en");
  scheduler.renderFrame();
  EXPECT_TRUE(test::waitUntil([&] { return shownTexts(scene).contains(QStringLiteral("Keeps opening hand")); }))
      << shownTexts(scene).toStdString();
  // Checked after the wait above, so it proves that the English line replaced the French one
  // instead of joining it.
  EXPECT_FALSE(shownTexts(scene).contains(QString::fromUtf8("Garde sa main de départ")));
}

}  // namespace localization_french_pages_test
}  // namespace zelk::online
