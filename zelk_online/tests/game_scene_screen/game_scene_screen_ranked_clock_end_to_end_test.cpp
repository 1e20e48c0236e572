#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>

#pragma push_macro("slots")
#undef slots
#include "game_scene/screen/game_scene_screen_launcher.h"
#include "online/online_game_scene_launcher.h"
#pragma pop_macro("slots")
#include "updates/update_coordinator.h"
#include "support/fake_update_coordinator_parts.h"
#include "support/game_scene_screen_fakes.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/standin_players.h"
#include "support/wait.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_ranked_clock_end_to_end_test {

using test::settledOnStandin;

// A small window content with just a navigation stack for the page to open on. The update
// coordinator is a required property, so the scene must be given one when it is created.
const QByteArray rankedClockNavigation = R"(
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
)";

class RankedClockPageEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { server.start(); }

  // The clients are held by unique_ptr, so the returned reference stays valid when the next
  // sign-up makes the vector grow.
  OnlineGameClient& signUp(const std::string& username) {
    auto& client =
        *clients.emplace_back(std::make_unique<OnlineGameClient>(test::standinClientDependencies(server, scheduler)));
    test::signUpOnStandin(client, server, username + "@example.test", username);
    return client;
  }
  // Gives an empty text while the value is not shown, so a wait can call it before the page is
  // complete, and a failed check prints nothing instead of crashing.
  QString valueOf(const std::string& playerId) const {
    auto* value = scene.findShown(QString::fromStdString("game-scene-match-timer-value-" + playerId));
    return value != nullptr ? value->property("text").toString() : QString();
  }

  // Members are destroyed in reverse order: the session goes before the clients it refers to, and
  // the server and scheduler go last.
  test::StandinServer server;
  QtEventLoopScheduler scheduler;
  std::vector<std::unique_ptr<OnlineGameClient>> clients;
  // Declared before the scene: the page still open when it closes uses them.
  std::unique_ptr<OnlineGameSceneSession> session;
  test::FakeSceneSafety safety;
  test::FakeUpdateCoordinatorClient updateClient;
  test::FakeUpdateBackend updateBackend;
  test::ManualScheduler updateScheduler;
  // Declared before the scene, which holds a pointer to it.
  UpdateCoordinator coordinator{&updateClient, true, updateBackend.service(), updateBackend.options(updateScheduler)};
  test::QuickScene scene{rankedClockNavigation, {1280, 800}, {{"updates", QVariant::fromValue(&coordinator)}}};
};

// Two players matched by the ranked queue: the match page of one of them shows the
// stand-in's clock in the table's clock slot, the viewer's clock first, from the
// mulligans into play.
TEST_F(RankedClockPageEndToEnd, ARankedMatchPageShowsTheServersClockViewerFirst) {
  auto& ada = signUp("Ada");
  auto& rook = signUp("Rook");
  const protocol::OnlineSavedDeck ranked{.id = "ranked-1", .name = "Keel", .leaderId = "TW05-001",
                                         .cards = protocol::OnlineCountMap{}.set("TW08-072", 50),
                                         .libraryOrder = std::nullopt};
  for (auto* player : {&ada, &rook}) {
    // The deck has to be saved first, because the queue is joined with its id.
    settledOnStandin(player->upsertDeck(ranked));
    settledOnStandin(player->joinRankedQueue("ranked-1", protocol::OnlineRankedFormat::extra));
  }
  // Being matched shows as a snapshot on both sides; the account ids and the session below are
  // only taken after that.
  ASSERT_TRUE(test::waitUntil([&] { return ada.snapshot() && rook.snapshot(); }, 15'000));
  const auto adaId = ada.account()->accountId;
  const auto rookId = rook.account()->accountId;

  session = std::make_unique<OnlineGameSceneSession>(ada);
  // The QPointer turns null when the page is destroyed, which the last wait of the test relies on.
  QPointer<GameSceneScreenPage> page = openGameSceneScreen(scene.root(), *session, {.safetyService = &safety});
  ASSERT_NE(page, nullptr);
  QQuickItem* strip = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (strip = scene.findShown("game-scene-match-timer")) != nullptr; }, 15'000))
      << "the ranked match shows its clock";
  EXPECT_EQ(strip->width(), 440);
  EXPECT_EQ(strip->height(), 44);
  // Minutes of one or more digits, a colon and two digits for the seconds: 0:59 and 10:00 match,
  // an empty text does not.
  const QRegularExpression clockText(QStringLiteral("^\\d+:\\d\\d$"));
  EXPECT_TRUE(clockText.match(valueOf(adaId)).hasMatch()) << valueOf(adaId).toStdString();
  EXPECT_TRUE(clockText.match(valueOf(rookId)).hasMatch()) << valueOf(rookId).toStdString();
  auto* own = scene.findShown(QString::fromStdString("game-scene-match-timer-player-" + adaId));
  auto* other = scene.findShown(QString::fromStdString("game-scene-match-timer-player-" + rookId));
  ASSERT_NE(own, nullptr);
  ASSERT_NE(other, nullptr);
  // The strip's row places the two clocks on the frame after they are made.
  EXPECT_TRUE(test::waitUntil([&] { return own->mapToItem(strip, QPointF()).x() < other->mapToItem(strip, QPointF()).x(); }))
      << "the viewer first";
  // During the mulligans the deciding player has a minute of their own.
  ASSERT_TRUE(ada.snapshot()->rankedClock && ada.snapshot()->rankedClock->setupPhase);
  // A full minute reads 1:00 and anything less starts with 0:, so a clock already showing the ten
  // minutes of play would fail.
  const auto withinAMinute = [](const QString& text) { return text == "1:00" || text.startsWith(QStringLiteral("0:")); };
  EXPECT_TRUE(withinAMinute(valueOf(adaId)) && withinAMinute(valueOf(rookId)))
      << valueOf(adaId).toStdString() << " / " << valueOf(rookId).toStdString();

  // Both keep their hands; in play, the player on the clock counts down from ten minutes.
  for (int step = 0; step < 4; ++step) {
    const auto clock = ada.snapshot()->rankedClock;
    ASSERT_TRUE(clock && clock->activePlayerId);
    if (!clock->setupPhase) break;
    auto* decider = *clock->activePlayerId == adaId ? &ada : &rook;
    // Read before submitting, so the wait below sees the sequence rise even if the server answers
    // quickly.
    const auto sequence = ada.snapshot()->serverActionSequence;
    (void)decider->submitAction(
        engine::GameAction{.type = engine::GameActionType::keepOpeningHand, .playerId = *clock->activePlayerId});
    ASSERT_TRUE(test::waitUntil([&] { return ada.snapshot()->serverActionSequence > sequence; }, 15'000));
  }
  ASSERT_TRUE(test::waitUntil([&] {
    const auto clock = ada.snapshot()->rankedClock;
    if (!clock || clock->setupPhase || !clock->activePlayerId) return false;
    const auto waiting = *clock->activePlayerId == adaId ? rookId : adaId;
    // The waiting player's clock must stand at exactly 10:00 while the active one reads 9:50 to
    // 9:59, which shows that only one of them runs. Both are checked in the same pass, so they
    // belong to one moment.
    return valueOf(waiting) == "10:00" && valueOf(*clock->activePlayerId).startsWith(QStringLiteral("9:5"));
  }, 15'000)) << valueOf(adaId).toStdString() << " / " << valueOf(rookId).toStdString();
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("game_scene_ranked_clock_online.png")));

  // The match is under way, where the way home asks to concede first: the test leaves the
  // page directly.
  page->shownScreen().leaveSceneAndReturnHome();
  // Leaving must also destroy the page, not just hide it.
  ASSERT_TRUE(test::waitUntil([&] { return page.isNull(); }));
}

}  // namespace game_scene_screen_ranked_clock_end_to_end_test
}  // namespace zelk::online::game_scene
