#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include "game_scene/screen/game_scene_screen_page.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>

#include "enum_names.h"
#include "game_scene/motion/motion_quick_layer.h"
#include "game_scene/motion/motion_quick_placement.h"
#include "game_scene/views/scene_frame_clock.h"
#include "game_scene/motion/motion_quick_rows.h"
#include "game_scene/motion/motion_scope.h"
#include "game_scene/scene_safety_scope.h"
#include "game_scene/replay_game_session.h"
#include "game_scene/screen/game_scene_screen_launcher.h"
#include "localization/application_localization_controller.h"
#include "game_scene/views/scene_table_presenter.h"
#include "game_scene/views/scene_table_state.h"
#include "generated/zelk_generated_registries.h"
#include "updates/update_coordinator.h"
#include "widgets/overlay_dialogs.h"
#include "widgets/release_action_items.h"
#include "support/memory_preferences_store.h"
#include "settings/ui_preferences_controller.h"
#include "support/fake_update_coordinator_parts.h"
#include "support/game_scene_periphery_fakes.h"
#include "support/game_scene_screen_fakes.h"
#include "support/quick_scene.h"
#include "support/scene_choice_cards.h"
#include "support/scene_fixtures.h"
#include "support/screenshots.h"
#include "support/wait.h"
#include "support/starter_local_match.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_page_test {

// The application's navigation stack with the home page under the match screen.
const QByteArray navigation = R"(
import QtQuick
import ZelkOnline
UpdateCoordinatorScope {
    required property UpdateCoordinator updates
    coordinator: updates
    ZelkNavigationStack {
        objectName: "navigation-stack"
        anchors.fill: parent
        initialItem: Rectangle { objectName: "home-stand-in"; color: "black" }
    }
}
)";

class GameSceneScreenPageTest : public ::testing::Test {
 protected:
  QQuickItem* stack() { return scene.find("navigation-stack"); }
  int depth() { return stack()->property("depth").toInt(); }

  void click(const QString& objectName) {
    ASSERT_NE(scene.find(objectName), nullptr) << objectName.toStdString();
    // The stack takes no input while a page comes in.
    QQuickItem* item = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
      item = scene.findShown(objectName);
      return item != nullptr && item->width() > 0 && !stack()->property("busy").toBool();
    })) << objectName.toStdString();
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  }

  // Opens a local self-play match of the crimson starter and starts it on the two-seat table.
  void openStartedLocalMatch(QPointer<GameSceneScreenPage>& page, TidewakeCardsById cardsById = {}) {
    openStartedMatch(page, test::makeStarterLocalSelfMatch(QtEventLoopScheduler::instance(), "crimson"),
                     std::move(cardsById));
  }

  // The same, its bug reports kept in `sent` and each answered as sent.
  void openStartedLocalMatchReportingTo(QPointer<GameSceneScreenPage>& page,
                                        std::vector<protocol::OnlineBugReportSubmission>& sent) {
    openStartedMatch(page, test::makeStarterLocalSelfMatch(QtEventLoopScheduler::instance(), "crimson"), {},
                     [&sent](const protocol::OnlineBugReportSubmission& submission, SceneBugReportDone done) {
                       sent.push_back(submission);
                       done(std::nullopt);
                     });
  }

  // The same for a local match of the given decks.
  void openStartedMatch(
      QPointer<GameSceneScreenPage>& page, std::unique_ptr<battle::LocalSelfGameSession> owned,
      TidewakeCardsById cardsById = {},
      std::function<void(const protocol::OnlineBugReportSubmission&, SceneBugReportDone)> bugReportSubmitter = {}) {
    session = owned.get();
    page = openGameSceneScreen(
        scene.root(), *session,
        {.cardsById = std::move(cardsById), .safetyService = &safety, .bugReportSubmitter = std::move(bugReportSubmitter)},
        std::move(owned));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return depth() == 2; }));
    click("game-scene-choose-first");
    ASSERT_TRUE(test::waitUntil([&] { return page->pageForm() == "localTwoSeatHost"; }));
  }

  // Plays the controlled player's first legal action through the shown seat's controller.
  void playOne(GameSceneScreenPage& page) {
    auto* controller = page.shownScreen().controller();
    ASSERT_NE(controller, nullptr);
    const auto model = controller->viewModel();
    ASSERT_TRUE(model);
    ASSERT_FALSE(model->legalActions.empty());
    const auto sequence = session->sequence();
    EXPECT_FALSE(controller->submitHint(model->legalActions.front()).empty());
    ASSERT_TRUE(test::waitUntil([&] { return session->sequence() > sequence; }));
  }

  // The shown table's motion layer, once it has built its scope; none when it never does.
  motion::SceneMotionLayer* shownMotionLayer() {
    motion::SceneMotionLayer* layer = nullptr;
    test::waitUntil([&] {
      layer = qobject_cast<motion::SceneMotionLayer*>(scene.findShown("game-scene-motion-layer"));
      return layer != nullptr && layer->scope() != nullptr;
    });
    return layer != nullptr && layer->scope() != nullptr ? layer : nullptr;
  }

  // Declared before the scene: the pages still open when it closes use them.
  test::FakeSceneSafety safety;
  test::PeripherySafety watchedSafety;
  std::shared_ptr<settings::MemoryPreferencesStore> preferenceStore = std::make_shared<settings::MemoryPreferencesStore>();
  settings::UiPreferencesController preferences{preferenceStore};
  test::FakeSceneSession waiting;
  test::FakeSceneSession timed;
  test::FakeUpdateCoordinatorClient updateClient;
  test::FakeUpdateBackend updateBackend;
  test::ManualScheduler updateScheduler;
  UpdateCoordinator coordinator{&updateClient, true, updateBackend.service(), updateBackend.options(updateScheduler)};
  test::QuickScene scene{navigation, {1280, 800}, {{"updates", QVariant::fromValue(&coordinator)}}};
  battle::LocalSelfGameSession* session = nullptr;
};

TEST_F(GameSceneScreenPageTest, PlaysALocalSelfPlayMatchAndLeavesAfterConfirming) {
  auto owned = test::makeStarterLocalSelfMatch(QtEventLoopScheduler::instance(), "crimson");
  session = owned.get();
  QPointer<GameSceneScreenPage> page =
      openGameSceneScreen(scene.root(), *session, {.safetyService = &safety}, std::move(owned));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return depth() == 2; }));
  EXPECT_EQ(page->tableKind(), "roomTable");
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("game-scene-room-self-deck") != nullptr; }));
  QQuickItem* decodeScope = scene.find("game-scene-decode-scope");
  ASSERT_NE(decodeScope, nullptr);
  EXPECT_FALSE(decodeScope->property("bucketDecodeWidths").toBool());
  EXPECT_EQ(decodeScope->property("maxSmallDecodeWidth").toInt(), 512);
  EXPECT_EQ(decodeScope->property("maxLargeDecodeWidth").toInt(), 1024);
  // A local room is started from the same room dock as an online one: the host chooses who goes first.
  EXPECT_NE(scene.findShown("game-scene-choose-second"), nullptr);
  EXPECT_EQ(scene.findShown("game-scene-match-summary"), nullptr);

  click("game-scene-choose-first");
  ASSERT_TRUE(test::waitUntil([&] { return page->pageForm() == "localTwoSeatHost"; }));
  ASSERT_TRUE(test::waitUntil([&] { return scene.find(page->seatKey()) != nullptr; }));
  EXPECT_EQ(page->seatKey().toStdString(), "game-scene-local-self-" + session->controlledPlayerId());
  EXPECT_NE(scene.find("game-scene-local-self-dual-stack"), nullptr);
  // The screen and each of its seats hold updates back.
  EXPECT_EQ(coordinator.openMatchScreens(), 3);

  for (int step = 0; step < 4; ++step) playOne(*page);
  EXPECT_NE(page->matchSummary(), "");
  // The shown seat draws the match table: both boards and the dock.
  for (const char* key : {"game-scene-board-self", "game-scene-board-opponent", "game-scene-action-dock"}) {
    EXPECT_TRUE(test::waitUntil([&] { return scene.find(key) != nullptr; })) << key;
  }
  // The match table lies in a safety scope whose ultra safe mode is off.
  const QQuickItem* scope = scene.find("game-scene-board-self");
  while (scope != nullptr && qobject_cast<const SceneSafetyScope*>(scope) == nullptr) scope = scope->parentItem();
  ASSERT_NE(scope, nullptr);
  EXPECT_FALSE(qobject_cast<const SceneSafetyScope*>(scope)->ultraSafeMode());
  EXPECT_EQ(page->seatKey().toStdString(), "game-scene-local-self-" + session->controlledPlayerId());
  QTest::qWait(400);
  const QImage table = scene.window().grabWindow();
  EXPECT_TRUE(test::saveScreenshot(table, QStringLiteral("game_scene_screen_local_table.png")));
  table.save(QStringLiteral("/tmp/g1_game_scene_screen_table.png"));

  page->requestBack();
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("game-scene-confirmation") != nullptr; }));
  QTest::qWait(400);
  const QImage dialog = scene.window().grabWindow();
  EXPECT_TRUE(test::saveScreenshot(dialog, QStringLiteral("game_scene_screen_leave_dialog.png")));
  dialog.save(QStringLiteral("/tmp/g1_game_scene_screen_leave.png"));
  click("game-scene-confirmation-confirm");
  ASSERT_TRUE(test::waitUntil([&] { return depth() == 1 && page.isNull(); }));
  EXPECT_EQ(safety.calls.back(), "leave");
  EXPECT_EQ(coordinator.openMatchScreens(), 0);
}

TEST_F(GameSceneScreenPageTest, ASessionWithoutASnapshotOrRoomWaitsForIt) {
  waiting.currentSnapshot.reset();
  QPointer<GameSceneScreenPage> page = openGameSceneScreen(scene.root(), waiting, {.safetyService = &safety});
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(test::waitUntil([&] {
    auto* label = scene.find("game-scene-loading");
    return label != nullptr && label->isVisible();
  }));
  EXPECT_EQ(scene.find("game-scene-loading")->property("text").toString(),
            QStringLiteral("Waiting for the match snapshot."));
  page->backToHome();
  ASSERT_TRUE(test::waitUntil([&] { return depth() == 1 && page.isNull(); }));
}

// A stored replay stands still on its final frame once opened: nothing in it changes to
// bind the replay controls later, so they hold it from the start.
TEST_F(GameSceneScreenPageTest, AReplayOpenedPausedHasItsControlsAtOnce) {
  protocol::OnlineReplayData data;
  data.summary.replayId = "replay-1";
  data.summary.selfPlayerId = "me";
  data.summary.opponentPlayerId = "them";
  for (std::int64_t sequence = 1; sequence <= 3; ++sequence) {
    data.frames.push_back(protocol::OnlineReplayFrame{.serverActionSequence = sequence, .snapshot = test::sceneSnapshot(sequence)});
  }
  test::FakeReplaySessionClient client;
  ReplayGameSession replay(QtEventLoopScheduler::instance(), std::move(data),
                           ReplayGameSession::Clients{.replayClient = &client, .openedFromLiveMatch = false});
  QPointer<GameSceneScreenPage> page = openGameSceneScreen(scene.root(), replay, {.safetyService = &safety});
  ASSERT_NE(page, nullptr);
  auto* controls = page->replayRevealPanel()->replayControls();
  EXPECT_TRUE(controls->hasSession());
  EXPECT_EQ(controls->frameIndex(), 2);
  EXPECT_EQ(controls->lastIndex(), 2);
  ASSERT_TRUE(test::waitUntil([&] { return depth() == 2; }));
  page->backToHome();
  ASSERT_TRUE(test::waitUntil([&] { return depth() == 1 && page.isNull(); }));
  replay.dispose();
}

TEST_F(GameSceneScreenPageTest, TheLocalPanelStepsBackAndTheSideMenuConcedes) {
  QPointer<GameSceneScreenPage> page;
  ASSERT_NO_FATAL_FAILURE(openStartedLocalMatch(page));
  playOne(*page);
  ASSERT_TRUE(test::waitUntil([&] { return session->canUndo(); }));

  // The local panel opens on the reveals; its second mode holds the history steps.
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("game-scene-reveal-history-panel") != nullptr; }));
  // Its lane is the game log of the shown seat.
  EXPECT_TRUE(test::waitUntil([&] { return scene.findShown("game-scene-combat-log") != nullptr; }));
  click("game-scene-solo-toggle");
  ASSERT_TRUE(test::waitUntil([&] {
    auto* undo = scene.findShown("game-scene-solo-local-undo-action");
    return undo != nullptr && undo->property("innerEnabled").toBool();
  }));
  const auto sequence = session->sequence();
  click("game-scene-solo-local-undo-action");
  ASSERT_TRUE(test::waitUntil([&] { return session->sequence() != sequence || !session->canUndo(); }));

  click("game-scene-menu-button");
  ASSERT_TRUE(test::waitUntil([&] {
    auto* menu = scene.find("game-scene-side-menu");
    return menu != nullptr && menu->isVisible() && scene.find("game-scene-menu-concede") != nullptr;
  }));
  EXPECT_NE(scene.find("game-scene-menu-report-bug"), nullptr);
  EXPECT_EQ(scene.find("game-scene-menu-opponent-profile"), nullptr);
  QTest::qWait(300);
  const QImage menu = scene.window().grabWindow();
  EXPECT_TRUE(test::saveScreenshot(menu, QStringLiteral("game_scene_screen_side_menu.png")));
  menu.save(QStringLiteral("/tmp/b8_game_scene_screen_side_menu.png"));
  click("game-scene-menu-concede");
  ASSERT_TRUE(test::waitUntil([&] { return !page->menuOpen(); }));
  ASSERT_TRUE(test::waitUntil([&] {
    auto* controller = page->shownScreen().controller();
    const auto model = controller != nullptr ? controller->viewModel() : nullptr;
    return model && model->status == engine::GameStatus::finished;
  }));
  EXPECT_FALSE(page->canConcede());
}

// The Characters of both starter sets, as the catalogue gives them to the screen.
TidewakeCardsById starterCharacters() {
  TidewakeCardsById cards;
  for (const auto* registry : {&engine::ZelkGeneratedSt01Registry::nativeDefinitions(),
                               &engine::ZelkGeneratedSt02Registry::nativeDefinitions()}) {
    for (const auto& [id, definition] : *registry) {
      if (definition->type == engine::CardType::character) cards[id] = test::sceneCharacter(id, definition->name);
    }
  }
  return cards;
}

// Whether the starter Character has no On Play ability: playing it asks nothing more of the player.
bool plainStarterCharacter(const std::string& cardId) {
  for (const auto* registry : {&engine::ZelkGeneratedSt01Registry::nativeDefinitions(),
                               &engine::ZelkGeneratedSt02Registry::nativeDefinitions()}) {
    if (const auto* found = registry->find(cardId)) {
      const auto& abilities = (*found)->abilities;
      return std::none_of(abilities.begin(), abilities.end(),
                          [](const engine::AbilityDefinition& ability) { return ability.window == engine::AbilityWindow::onPlay; });
    }
  }
  return false;
}

// A point of the hand card that no card drawn above it covers: the hand's cards overlap.
// Each card sits in a holder of its own; the holders' stacking order says which is above.
QPointF uncoveredPoint(QQuickItem& card) {
  QQuickItem* holder = card.parentItem();
  const auto rectOf = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
  const QList<QQuickItem*> holders = holder->parentItem()->childItems();
  const auto above = [&](QQuickItem* other) {
    if (other->z() != holder->z()) return other->z() > holder->z();
    return holders.indexOf(other) > holders.indexOf(holder);
  };
  const QRectF own = rectOf(&card);
  for (int step = 1; step < 25; ++step) {
    const QPointF point(own.left() + own.width() * step / 25, own.center().y());
    const bool covered = std::any_of(holders.begin(), holders.end(), [&](QQuickItem* other) {
      if (other == holder || !above(other)) return false;
      for (QQuickItem* shown : other->childItems()) {
        if (shown->isVisible() && shown->objectName().startsWith("game-scene-hand-") && rectOf(shown).contains(point)) return true;
      }
      return false;
    });
    if (!covered) return point;
  }
  return own.center();
}

// A Character without an On Play ability in the controlled player's hand it may play now.
std::optional<engine::GameActionHint> playableHandCharacter(const SceneViewModel& model) {
  for (const auto& hint : model.legalActions) {
    if (hint.type != engine::GameActionType::playCard || !hint.cardInstanceId) continue;
    for (const auto& card : model.self.hand) {
      if (card.instanceId == *hint.cardInstanceId && card.card && plainStarterCharacter(card.cardId)) return hint;
    }
  }
  return std::nullopt;
}

TEST_F(GameSceneScreenPageTest, PlaysACardFromHandByDragAndEndsTheTurnThroughTheDock) {
  QPointer<GameSceneScreenPage> page;
  ASSERT_NO_FATAL_FAILURE(openStartedLocalMatch(page, starterCharacters()));

  // Through the opening until the shown player may play a card from hand.
  std::optional<engine::GameActionHint> play;
  for (int step = 0; step < 40 && !play; ++step) {
    const auto model = page->shownScreen().controller()->viewModel();
    ASSERT_TRUE(model);
    play = playableHandCharacter(*model);
    if (!play) playOne(*page);
  }
  ASSERT_TRUE(play.has_value());
  const std::string cardId = *play->cardInstanceId;
  const QString handKey = QString::fromStdString("game-scene-hand-" + cardId);
  QQuickItem* card = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    card = scene.findShown(handKey);
    return card != nullptr && card->width() > 0;
  })) << handKey.toStdString();
  QQuickItem* tableItem = scene.findShown("game-scene-table");
  ASSERT_NE(tableItem, nullptr);
  QTest::qWait(300);
  const auto& geometry = page->shownScreen().pointerInput().dropGeometry();
  ASSERT_TRUE(geometry.has_value());
  const SceneRect area = geometry->characterAreaRect;

  // A press, a drag into the own Character area and a release there play the card.
  // The pointer rests on the card first, as a person's would: a card still lifted under an
  // earlier pointer position would take the press.
  QTest::mouseMove(&scene.window(), uncoveredPoint(*card).toPoint());
  QTest::qWait(300);
  const QPoint from = uncoveredPoint(*card).toPoint();
  const QPoint to = tableItem->mapToScene(QPointF(area.centerX(), area.centerY())).toPoint();
  const auto sequence = session->sequence();
  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, from);
  for (int i = 1; i <= 12; ++i) {
    QTest::qWait(16);
    QTest::mouseMove(&scene.window(), from + (to - from) * i / 12);
  }
  const auto& drag = page->shownScreen().pointerInput().activeDrag();
  ASSERT_TRUE(drag.has_value());
  ASSERT_TRUE(drag->payload.handCard.has_value());
  EXPECT_EQ(drag->payload.handCard->instanceId, cardId);
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, to);
  ASSERT_TRUE(test::waitUntil([&] { return session->sequence() > sequence; }));
  ASSERT_TRUE(test::waitUntil([&] {
    const auto model = page->shownScreen().controller()->viewModel();
    for (const auto& held : model->self.hand) {
      if (held.instanceId == cardId) return false;
    }
    return true;
  }));
  EXPECT_FALSE(page->shownScreen().pointerInput().activeDrag().has_value());
  QTest::qWait(400);
  const QImage played = scene.window().grabWindow();
  EXPECT_TRUE(test::saveScreenshot(played, QStringLiteral("game_scene_table_played_by_drag.png")));

  // The dock's end-turn button passes the turn once held.
  const auto turnOf = [&] { return page->shownScreen().controller()->viewModel()->turnNumber; };
  const auto turn = turnOf();
  QQuickItem* endTurn = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    auto* dock = page->tablePresenter()->actionDock();
    if (dock == nullptr) return false;
    for (int i = 0; i < dock->items()->count(); ++i) {
      const auto row = dock->items()->row(i);
      if (row.value("hold").toBool()) endTurn = scene.findShown("game-scene-dock-item-" + row.value("key").toString());
    }
    return endTurn != nullptr && endTurn->width() > 0;
  }));
  const QPoint hold = endTurn->mapToScene(QPointF(endTurn->width() / 2, endTurn->height() / 2)).toPoint();
  // Held until the turn passes: on a busy machine the hold's timer may fire well after 700 ms.
  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, hold);
  EXPECT_TRUE(test::waitUntil([&] { return turnOf() > turn || page->pageForm() != "localTwoSeatHost"; }));
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, hold);
}

// The shown player's first hint of the type that `wanted` accepts.
std::optional<engine::GameActionHint> shownHint(GameSceneScreenPage& page, engine::GameActionType type,
                                                const std::function<bool(const engine::GameActionHint&)>& wanted = {}) {
  auto* controller = page.shownScreen().controller();
  if (controller == nullptr || !controller->viewModel()) return std::nullopt;
  for (const auto& hint : controller->viewModel()->legalActions) {
    if (hint.type == type && (!wanted || wanted(hint))) return hint;
  }
  return std::nullopt;
}

// Through the shown seat's controller: both keep their hands, the first player ends the turn,
// the second attacks the first player's Leader, and the defender lets the block go by, until the
// defender may set a Character's counter aside; `cardId` is that card.
void reachCounterStep(GameSceneScreenPage& page, battle::LocalSelfGameSession& session, std::string& cardId) {
  const auto submit = [&](const engine::GameActionHint& hint) {
    const auto sequence = session.sequence();
    ASSERT_FALSE(page.shownScreen().controller()->submitHint(hint).empty());
    ASSERT_TRUE(test::waitUntil([&] { return session.sequence() > sequence; }));
  };
  std::optional<engine::GameActionHint> counter;
  bool attacked = false;
  for (int step = 0; step < 40 && !counter; ++step) {
    const auto model = page.shownScreen().controller()->viewModel();
    ASSERT_TRUE(model);
    // A Character's counter value is set aside in the strip; an Event's counter is played
    // at once, so the shuffled hand's first counter may not be the one wanted.
    counter = shownHint(page, engine::GameActionType::activateCounter, [&](const engine::GameActionHint& hint) {
      return hint.cardInstanceId && page.shownScreen().controller()->canPrepareCharacterCounter(*hint.cardInstanceId);
    });
    if (counter) break;
    if (const auto keep = shownHint(page, engine::GameActionType::keepOpeningHand)) {
      submit(*keep);
    } else if (const auto attack = model->turnNumber >= 2 && !attacked
                                       ? shownHint(page, engine::GameActionType::declareAttack,
                                                   [](const auto& hint) { return hint.targetIsLeader; })
                                       : std::nullopt) {
      attacked = true;
      submit(*attack);
    } else if (const auto advance = shownHint(page, engine::GameActionType::advanceCombat)) {
      submit(*advance);
    } else if (const auto phase = shownHint(page, engine::GameActionType::advancePhase)) {
      submit(*phase);
    } else if (const auto end = shownHint(page, engine::GameActionType::endTurn)) {
      submit(*end);
    } else {
      FAIL() << "no way on at step " << step;
    }
    if (::testing::Test::HasFatalFailure()) return;
  }
  ASSERT_TRUE(counter.has_value());
  cardId = *counter->cardInstanceId;
}

TEST_F(GameSceneScreenPageTest, SetsACounterCardAsideAndTakesItBackByMouseThenPassesTheCounterStep) {
  QPointer<GameSceneScreenPage> page;
  ASSERT_NO_FATAL_FAILURE(openStartedLocalMatch(page, starterCharacters()));

  std::string cardId;
  ASSERT_NO_FATAL_FAILURE(reachCounterStep(*page, *session, cardId));

  // A click on the counter card sets it aside in the counter strip.
  const QString handKey = QString::fromStdString("game-scene-hand-" + cardId);
  const QString stripKey = QString::fromStdString("game-scene-counter-card-" + cardId);
  // The table is drawn for the counter step once its dock offers to let the step go; on a
  // busy machine that drawing comes a while after the step itself.
  const auto pass = shownHint(*page, engine::GameActionType::advanceCombat);
  ASSERT_TRUE(pass.has_value());
  QQuickItem* button = nullptr;
  QStringList seen;
  const auto passShown = [&] {
    auto* dock = page->tablePresenter()->actionDock();
    if (dock == nullptr) return false;
    seen.clear();
    button = nullptr;
    for (int i = 0; i < dock->items()->count(); ++i) {
      const auto row = dock->items()->row(i);
      seen << row.value("key").toString() + "=" + row.value("label").toString();
      if (row.value("label").toString() == QString::fromStdString(pass->label)) {
        button = scene.findShown("game-scene-dock-item-" + row.value("key").toString());
      }
    }
    return button != nullptr && button->width() > 0;
  };
  ASSERT_TRUE(test::waitUntil(passShown, 15'000)) << seen.join(", ").toStdString() << " / " << pass->label;

  // The hand may still be gliding into place (slowly on a busy machine): the click goes
  // where the card has come to rest.
  QPoint rest(-1, -1);
  ASSERT_TRUE(test::waitUntil(
      [&] {
        QQuickItem* card = scene.findShown(handKey);
        if (card == nullptr || card->width() <= 0) return false;
        const QPoint now = uncoveredPoint(*card).toPoint();
        const bool still = now == rest;
        rest = now;
        if (!still) QTest::qWait(100);
        return still;
      },
      15'000))
      << handKey.toStdString();
  QTest::mouseMove(&scene.window(), rest);
  QTest::qWait(300);
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, rest);
  auto* strip = page->tablePresenter()->preparedStrip();
  const auto prepared = [&] {
    QStringList ids;
    for (int i = 0; i < strip->tiles()->count(); ++i) ids << strip->tiles()->row(i).value("instanceId").toString();
    return ids;
  };
  ASSERT_TRUE(test::waitUntil([&] { return prepared() == QStringList{QString::fromStdString(cardId)}; }, 10'000))
      << prepared().join(",").toStdString();
  QQuickItem* aside = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    aside = scene.findShown(stripKey);
    return aside != nullptr && aside->width() > 0;
  })) << stripKey.toStdString();
  EXPECT_NE(scene.findShown("game-scene-counter-strip"), nullptr);
  QTest::qWait(400);
  const QImage asideShot = scene.window().grabWindow();
  EXPECT_TRUE(test::saveScreenshot(asideShot, QStringLiteral("game_scene_table_counter_strip.png")));

  // A click on it in the strip takes it back into the hand.
  const QPoint back = aside->mapToScene(QPointF(aside->width() / 2, aside->height() / 2)).toPoint();
  QTest::mouseMove(&scene.window(), back);
  QTest::qWait(100);
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, back);
  ASSERT_TRUE(test::waitUntil([&] { return prepared().isEmpty(); }));
  EXPECT_TRUE(test::waitUntil([&] { return scene.findShown(stripKey) == nullptr; }));

  // The dock's button for letting the counter step go answers it.
  ASSERT_TRUE(test::waitUntil(passShown)) << seen.join(", ").toStdString() << " / " << pass->label;
  const auto sequence = session->sequence();
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                    button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
  ASSERT_TRUE(test::waitUntil([&] { return session->sequence() > sequence; }));
  EXPECT_FALSE(shownHint(*page, engine::GameActionType::activateCounter).has_value());
}


// The counter strip's card is a piece of the motion layer's picture at the strip's place, so
// that flights from and into the strip start and end on it and the layer can hide it there.
TEST_F(GameSceneScreenPageTest, ACounterCardSetAsideIsInTheMotionPictureWhereTheStripDrawsIt) {
  QPointer<GameSceneScreenPage> page;
  ASSERT_NO_FATAL_FAILURE(openStartedLocalMatch(page, starterCharacters()));
  std::string cardId;
  ASSERT_NO_FATAL_FAILURE(reachCounterStep(*page, *session, cardId));
  motion::SceneMotionLayer* layer = shownMotionLayer();
  ASSERT_NE(layer, nullptr);
  const QString handKey = QString::fromStdString("game-scene-hand-" + cardId);
  const QString stripKey = QString::fromStdString("game-scene-counter-card-" + cardId);
  QPoint rest(-1, -1);
  ASSERT_TRUE(test::waitUntil(
      [&] {
        QQuickItem* card = scene.findShown(handKey);
        if (card == nullptr || card->width() <= 0) return false;
        const QPoint now = uncoveredPoint(*card).toPoint();
        const bool still = now == rest && layer->runningFlights() == 0;
        rest = now;
        if (!still) QTest::qWait(100);
        return still;
      },
      15'000));
  QTest::mouseMove(&scene.window(), rest);
  QTest::qWait(300);
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, rest);
  QQuickItem* aside = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    aside = scene.findShown(stripKey);
    return aside != nullptr && aside->width() > 0;
  }));

  // The motion layer knows the card in the strip, where the strip draws it.
  const std::string viewer = page->shownScreen().controller()->viewModel()->viewerPlayerId;
  const motion::SceneMotionEntry* prepared = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    prepared = layer->scope()->config().snapshot.entry(cardId);
    return prepared != nullptr && prepared->zone == motion::SceneMotionZone::preparedHand;
  })) << "the strip's card has no motion entry";
  EXPECT_EQ(prepared->slotKey, "preparedHand:" + viewer + ":counter:0");
  EXPECT_FALSE(motion::sceneMotionPictureFor(prepared->visual).faceHidden);
  QQuickItem* tableItem = scene.findShown("game-scene-table");
  ASSERT_NE(tableItem, nullptr);
  ASSERT_TRUE(test::waitUntil([&] {
    const QRectF drawn = aside->mapRectToItem(tableItem, QRectF(0, 0, aside->width(), aside->height()));
    const auto* shown = layer->scope()->config().snapshot.entry(cardId);
    if (shown == nullptr) return false;
    const auto& rect = shown->rect;
    return std::abs(drawn.center().x() - rect.centerX()) < 2 && std::abs(drawn.center().y() - rect.centerY()) < 2;
  })) << "the entry is where the strip draws the card";
  QTest::qWait(400);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_motion_counter_strip.png")));

  // Taken back into the hand, it is a hand piece again.
  const QPoint back = aside->mapToScene(QPointF(aside->width() / 2, aside->height() / 2)).toPoint();
  QTest::mouseMove(&scene.window(), back);
  QTest::qWait(100);
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, back);
  EXPECT_TRUE(test::waitUntil([&] {
    const auto* entry = layer->scope()->config().snapshot.entry(cardId);
    return entry != nullptr && entry->zone == motion::SceneMotionZone::hand;
  }));
}

// ---- the pending-choice flows by mouse, on matches of one test card a deck: every draw is
// that card, so the match takes the same course whatever the shuffle.

class GameSceneScreenPageChoiceTest : public GameSceneScreenPageTest {
 protected:
  using Hint = engine::GameActionHint;
  using Chooser = std::function<std::optional<Hint>(const SceneViewModel&)>;

  // Ada, the first player, plays fifty copies of `card`; Bo plays plain Characters. Neither
  // Leader has an ability.
  void openMatchOf(const std::function<engine::CardDefinition(const engine::CardDefinition&)>& make,
                   TidewakeCardsById cardsById = {}) {
    const auto adaLeader = test::plainLeader("PLAIN-L-Ada", "Ada Captain", test::poolCard("TW01-004").colors);
    const auto* body = test::plainBody(adaLeader);
    ASSERT_NE(body, nullptr);
    auto owned = std::make_unique<battle::LocalSelfGameSession>(
        QtEventLoopScheduler::instance(), test::singleCardDeck("Ada", adaLeader, make(*body)),
        test::singleCardDeck("Bo", test::plainLeader("PLAIN-L-Bo", "Bo Captain", body->colors), *body), "crimson",
        false);
    ASSERT_NO_FATAL_FAILURE(openStartedMatch(page, std::move(owned), std::move(cardsById)));
  }

  // Ada plays the given deck; Bo plays plain Characters under a Leader without abilities.
  void openMatchWith(const protocol::OnlineDeckSubmission& ada) {
    const auto boLeader = test::plainLeader("PLAIN-L-Bo", "Bo Captain", test::poolCard("TW01-004").colors);
    const auto* body = test::plainBody(boLeader);
    ASSERT_NE(body, nullptr);
    auto owned = std::make_unique<battle::LocalSelfGameSession>(QtEventLoopScheduler::instance(), ada,
                                                                test::singleCardDeck("Bo", boLeader, *body),
                                                                "crimson", false);
    ASSERT_NO_FATAL_FAILURE(openStartedMatch(page, std::move(owned)));
  }

  std::shared_ptr<const SceneViewModel> model() { return page->shownScreen().controller()->viewModel(); }
  bool adaShown() { return model()->viewerPlayerId == session->hostPlayerId(); }

  // What the shown seat is asked, for failure messages.
  std::string asked() {
    const auto shown = model();
    const auto* choice = shown ? shown->pendingEffectChoice() : nullptr;
    if (choice == nullptr) return "no choice; " + (shown ? hintLabels(*shown) : std::string());
    return std::string(engine::enumName(choice->zone)) + " '" + choice->label + "' key " + choice->selectionKey +
           " max " + std::to_string(choice->maxSelections) + " min " + std::to_string(choice->minSelections) +
           " targets " + std::to_string(choice->targets.size()) + " don " + std::to_string(choice->validDonIds.size()) +
           "; dock " + dockLabels().join(", ").toStdString();
  }

  // Ada's main phase with the hint `wanted` accepts, Bo playing a Character on each of his turns.
  void advanceToAdaWith(int turn, const std::function<bool(const Hint&)>& wanted) {
    ASSERT_NO_FATAL_FAILURE(advanceUntil(
        [&](const SceneViewModel& shown) {
          if (shown.viewerPlayerId != session->hostPlayerId() || shown.activePlayerId != shown.viewerPlayerId ||
              shown.turnNumber < turn || shown.combat || shown.pendingEffectChoice() != nullptr) {
            return false;
          }
          return std::any_of(shown.legalActions.begin(), shown.legalActions.end(), wanted);
        },
        [&](const SceneViewModel& shown) -> std::optional<Hint> {
          if (shown.viewerPlayerId != session->guestPlayerId() || shown.self.characters.size() >= 2) return std::nullopt;
          return hintOf(shown, engine::GameActionType::playCard);
        }));
  }

  // A click on the table's card or DON!! of that instance id.
  bool clickCard(const std::string& id) {
    QTest::qWait(300);
    return clickOn(QString::fromStdString("game-scene-card-" + id));
  }
  bool clickDon(const std::string& id) {
    QTest::qWait(300);
    return clickOn(QString::fromStdString("game-scene-don-" + id));
  }

  static std::optional<Hint> hintOf(const SceneViewModel& shown, engine::GameActionType type,
                                    const std::function<bool(const Hint&)>& wanted = {}) {
    for (const auto& hint : shown.legalActions) {
      if (hint.type == type && (!wanted || wanted(hint))) return hint;
    }
    return std::nullopt;
  }

  static std::string hintLabels(const SceneViewModel& shown) {
    std::string labels;
    for (const auto& hint : shown.legalActions) labels += std::string(engine::enumName(hint.type)) + " '" + hint.label + "'; ";
    return labels;
  }

  void submit(const Hint& hint) {
    const auto sequence = session->sequence();
    ASSERT_FALSE(page->shownScreen().controller()->submitHint(hint).empty()) << hint.label;
    ASSERT_TRUE(test::waitUntil([&] { return session->sequence() > sequence; })) << hint.label;
  }

  // Moves the match on through the shown seat's controller until `reached` holds: `choose`'s
  // hint first, else keeping the hand, letting combat steps go and ending phases and turns.
  void advanceUntil(const std::function<bool(const SceneViewModel&)>& reached, const Chooser& choose = {}) {
    using engine::GameActionType;
    for (int step = 0; step < 80; ++step) {
      const auto shown = model();
      ASSERT_TRUE(shown);
      if (reached(*shown)) return;
      std::optional<Hint> next = choose ? choose(*shown) : std::nullopt;
      for (const auto type : {GameActionType::keepOpeningHand, GameActionType::advanceCombat,
                              GameActionType::advancePhase, GameActionType::endTurn}) {
        if (!next) next = hintOf(*shown, type);
      }
      ASSERT_TRUE(next.has_value()) << "no way on at step " << step << ": " << hintLabels(*shown);
      ASSERT_NO_FATAL_FAILURE(submit(*next));
    }
    FAIL() << "the match did not get there";
  }

  // Ada plays a copy of her card through the controller.
  void playACopy() {
    const auto play = hintOf(*model(), engine::GameActionType::playCard);
    ASSERT_TRUE(play.has_value());
    ASSERT_NO_FATAL_FAILURE(submit(*play));
  }

  // Ada's main phase of her turn `turn`, with a card to play.
  std::function<bool(const SceneViewModel&)> adaMayPlay(int turn) {
    return [this, turn](const SceneViewModel& shown) {
      return shown.viewerPlayerId == session->hostPlayerId() && shown.activePlayerId == shown.viewerPlayerId &&
             shown.turnNumber >= turn && !shown.combat && hintOf(shown, engine::GameActionType::playCard).has_value();
    };
  }

  QQuickItem* shownItem(const QString& key) {
    QQuickItem* item = nullptr;
    test::waitUntil([&] {
      item = scene.findShown(key);
      return item != nullptr && item->width() > 0;
    });
    return item;
  }

  // A person's click on the item of that key once it shows: the pointer rests on it first.
  // The item is looked up at once before the click: the table rebuilds its views freely.
  bool clickOn(const QString& key, std::optional<QPointF> at = std::nullopt) {
    QQuickItem* item = shownItem(key);
    if (item == nullptr) return false;
    const QPoint point = item->mapToScene(at.value_or(QPointF(item->width() / 2, item->height() / 2))).toPoint();
    QTest::mouseMove(&scene.window(), point);
    QTest::qWait(100);
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, point);
    return true;
  }

  // The key of the dock's button of that label, once the dock shows it; empty if it does not.
  QString dockButton(const QString& label) {
    QString key;
    test::waitUntil([&] {
      key.clear();
      auto* dock = page->tablePresenter()->actionDock();
      if (dock == nullptr) return false;
      for (int i = 0; i < dock->items()->count(); ++i) {
        const auto row = dock->items()->row(i);
        if (row.value("label").toString() == label) key = "game-scene-dock-item-" + row.value("key").toString();
      }
      QQuickItem* button = key.isEmpty() ? nullptr : scene.findShown(key);
      return button != nullptr && button->width() > 0;
    });
    return key;
  }

  // The key of the button inside the dock's row of that label (a row may hold a drop-down too).
  QString dockControl(const QString& label) {
    QString key;
    test::waitUntil([&] {
      key.clear();
      auto* dock = page->tablePresenter()->actionDock();
      if (dock == nullptr) return false;
      for (int i = 0; i < dock->items()->count(); ++i) {
        const auto row = dock->items()->row(i);
        if (row.value("label").toString() == label) key = row.value("controlKey").toString();
      }
      QQuickItem* button = key.isEmpty() ? nullptr : scene.findShown(key);
      return button != nullptr && button->width() > 0 && button->isEnabled();
    });
    return key;
  }

  QStringList dockLabels() {
    QStringList labels;
    if (auto* dock = page->tablePresenter()->actionDock()) {
      for (int i = 0; i < dock->items()->count(); ++i) labels << dock->items()->row(i).value("label").toString();
    }
    return labels;
  }

  void screenshot(const QString& name) {
    QTest::qWait(400);
    EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), name));
  }

  [[nodiscard]] static bool inHand(const SceneViewModel& shown, const std::string& id) {
    return shown.self.handCard(id) != nullptr;
  }

  QPointer<GameSceneScreenPage> page;
};

TEST_F(GameSceneScreenPageChoiceTest, OpensTheTrashFromItsPileAndTakesACardBackThroughTheViewerByMouse) {
  ASSERT_NO_FATAL_FAILURE(openMatchOf(test::plainSalvageCard));
  // Bo attacks on his first turn; Ada counters with a copy, which goes to her trash.
  bool attacked = false;
  bool countered = false;
  ASSERT_NO_FATAL_FAILURE(advanceUntil(
      [&](const SceneViewModel& shown) { return adaMayPlay(3)(shown) && !shown.self.trash.empty(); },
      [&](const SceneViewModel& shown) -> std::optional<Hint> {
        if (!attacked && shown.viewerPlayerId == session->guestPlayerId()) {
          if (auto attack = hintOf(shown, engine::GameActionType::declareAttack,
                                   [](const Hint& hint) { return hint.targetIsLeader; })) {
            attacked = true;
            return attack;
          }
        }
        if (countered) return std::nullopt;
        auto counter = hintOf(shown, engine::GameActionType::activateCounter,
                              [](const Hint& hint) { return hint.cardInstanceId.has_value(); });
        countered = counter.has_value();
        return counter;
      }));
  ASSERT_EQ(model()->self.trash.size(), 1U);
  const std::string salvaged = model()->self.trash.front().instanceId;
  auto& viewer = page->shownScreen().pendingChoices().trashViewer();

  // A click on the pile opens the viewer as a reorder grid; a click on the backdrop closes it.
  ASSERT_TRUE(clickOn("game-scene-trash-self"));
  ASSERT_TRUE(test::waitUntil([&] { return viewer.state().open; }));
  EXPECT_FALSE(viewer.state().openedForPendingChoice);
  EXPECT_FALSE(viewer.state().showsOpponent);
  ASSERT_NE(shownItem("game-scene-discard-viewer-self"), nullptr);
  screenshot(QStringLiteral("game_scene_trash_viewer_reorder.png"));
  ASSERT_TRUE(clickOn("game-scene-discard-viewer-backdrop-self", QPointF(8, 8)));
  ASSERT_TRUE(test::waitUntil([&] { return !viewer.state().open; }));

  // Playing a copy asks for a card of the trash: the viewer opens by itself as a fixed grid,
  // and a click on the card takes it into the hand.
  ASSERT_NO_FATAL_FAILURE(playACopy());
  ASSERT_TRUE(test::waitUntil([&] { return viewer.state().open && viewer.state().openedForPendingChoice; }))
      << "the trash choice did not open the viewer";
  const QString tile = QString::fromStdString("game-scene-discard-viewer-card-self-" + salvaged);
  ASSERT_NE(shownItem(tile), nullptr);
  screenshot(QStringLiteral("game_scene_trash_viewer_choice.png"));
  ASSERT_TRUE(clickOn(tile));
  if (!test::waitUntil([&] { return inHand(*model(), salvaged); }, 1500)) {
    // An "up to" pick waits for its confirmation.
    QString confirm;
    for (const QString& label : dockLabels()) {
      if (label != "Pass") confirm = dockButton(label);
    }
    ASSERT_FALSE(confirm.isEmpty()) << dockLabels().join(", ").toStdString();
    ASSERT_TRUE(clickOn(confirm));
  }
  ASSERT_TRUE(test::waitUntil([&] { return inHand(*model(), salvaged); }));
  EXPECT_TRUE(test::waitUntil([&] { return !viewer.state().open; }));
}

TEST_F(GameSceneScreenPageChoiceTest, PicksALookedAtCardAndPutsTheRestAtTheBottomByMouse) {
  ASSERT_NO_FATAL_FAILURE(openMatchOf(test::plainLookCard));
  ASSERT_NO_FATAL_FAILURE(advanceUntil(adaMayPlay(1)));
  ASSERT_NO_FATAL_FAILURE(playACopy());
  engine::ImmutableList<std::string> looked;
  ASSERT_TRUE(test::waitUntil([&] {
    const auto shown = model();
    if (const auto* choice = shown->pendingEffectChoice()) looked = choice->validInstanceIds();
    return looked.size() == 3;
  }));
  const std::string picked = looked.front();

  // A click on a looked-at card picks it; "Validate order" then sends the pick, the others
  // going to the bottom.
  const QString card = QString::fromStdString("game-scene-revealed-" + picked);
  // The looked-at cards fly in from the deck one after another first: the click waits for
  // them all to land, as a press on a card in flight is no press on what lies under it.
  auto* strip = page->tablePresenter()->revealedStrip();
  motion::SceneMotionLayer* layer = shownMotionLayer();
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(test::waitUntil([&] {
    if (layer->runningFlights() > 0) return false;
    for (int i = 0; i < strip->tiles()->count(); ++i) {
      const auto row = strip->tiles()->row(i);
      if (row.value("instanceId").toString().toStdString() == picked) return !row.value("masked").toBool();
    }
    return false;
  }));
  QTest::qWait(400);
  ASSERT_TRUE(clickOn(card));
  ASSERT_TRUE(test::waitUntil([&] {
    const auto& ids = page->shownScreen().choicePresentation().deckPacketSelectedIds;
    return std::find(ids.begin(), ids.end(), picked) != ids.end();
  }));
  screenshot(QStringLiteral("game_scene_looked_at_packet.png"));
  // The first press orders the pick, the next sends it; the two others are then ordered for
  // the bottom the same way.
  const auto answered = [&] { return inHand(*model(), picked) && model()->pendingEffectChoice() == nullptr; };
  for (int press = 0; press < 6 && !answered(); ++press) {
    QString button = dockButton("Validate order");
    if (button.isEmpty()) button = dockButton("Bottom");
    ASSERT_FALSE(button.isEmpty()) << dockLabels().join(", ").toStdString();
    ASSERT_TRUE(clickOn(button));
    test::waitUntil(answered, 1000);
  }
  ASSERT_TRUE(inHand(*model(), picked));
  EXPECT_EQ(model()->pendingEffectChoice(), nullptr);
  // The two others lie at the bottom of her deck.
  const auto& deck = session->state().players.front().deck;
  ASSERT_GE(deck.size(), 2U);
  std::vector<std::string> bottom{deck[deck.size() - 2].instanceId, deck[deck.size() - 1].instanceId};
  std::vector<std::string> rest(looked.begin() + 1, looked.end());
  std::sort(bottom.begin(), bottom.end());
  std::sort(rest.begin(), rest.end());
  EXPECT_EQ(bottom, rest);
}

// The row the motion layer draws for a running flight whose data `wanted` accepts; empty when none.
QVariantMap flightRowOf(motion::SceneMotionLayer& layer,
                        const std::function<bool(const motion::SceneMotionFlightData&)>& wanted) {
  for (const auto& [key, running] : layer.scope()->state().activeFlights) {
    if (!wanted(running.data)) continue;
    for (int i = 0; i < layer.flights()->count(); ++i) {
      const auto row = layer.flights()->row(i);
      if (row.value("flightKey").toString().toStdString() == key) return row;
    }
  }
  return {};
}

TEST_F(GameSceneScreenPageChoiceTest, ALookedAtCardFliesFaceUpFromTheDeckIntoTheRevealedLane) {
  const auto lookout = [](const engine::CardDefinition& body) {
    auto card = test::plainLookCard(body);
    card.id = "LOOK-001";
    return card;
  };
  ASSERT_NO_FATAL_FAILURE(openMatchOf(lookout, {{"LOOK-001", test::sceneCharacter("LOOK-001", "Harbour Lookout")}}));
  ASSERT_NO_FATAL_FAILURE(advanceUntil(adaMayPlay(1)));
  motion::SceneMotionLayer* layer = shownMotionLayer();
  ASSERT_NE(layer, nullptr);
  const std::string ada = session->hostPlayerId();
  ASSERT_NO_FATAL_FAILURE(playACopy());

  // Each looked-at card leaves the top of Ada's deck for its place in the revealed lane and
  // shows its face on the way (an optimistic flight may start on its back until the rules
  // have named the card).
  const auto fromDeckIntoLane = [&](const motion::SceneMotionFlightData& data) {
    return data.sourceSlotKey == "deck:" + ada && data.destinationSlotKey &&
           data.destinationSlotKey->starts_with("revealed:");
  };
  const auto faceUp = [&](const motion::SceneMotionFlightData& data) {
    return fromDeckIntoLane(data) && !motion::sceneMotionPictureFor(data.visual).faceHidden;
  };
  QVariantMap row;
  ASSERT_TRUE(test::waitUntil([&] {
    row = flightRowOf(*layer, faceUp);
    return !row.isEmpty();
  }, 5000)) << "no looked-at card flew face up into the revealed lane";
  EXPECT_FALSE(row.value("faceHidden").toBool());
  EXPECT_EQ(row.value("cardId").toString(), "LOOK-001");
  EXPECT_EQ(row.value("cardName").toString(), "Harbour Lookout");
  const auto& snapshot = layer->scope()->config().snapshot;
  const auto* anchors = snapshot.anchorsByPlayerId.find(ada);
  ASSERT_NE(anchors, nullptr);
  for (const auto& [key, running] : layer->scope()->state().activeFlights) {
    if (!fromDeckIntoLane(running.data)) continue;
    // From the top of the pile, which was higher by the cards now looked at.
    EXPECT_NEAR(running.data.from.centerX(), anchors->deckRect.centerX(), 1.0) << key;
    EXPECT_NEAR(running.data.from.centerY(), anchors->deckRect.centerY(), anchors->deckRect.height() / 4) << key;
    const auto* lane = snapshot.entry(running.data.destinationSlotKey->substr(std::string("revealed:").size()));
    ASSERT_NE(lane, nullptr) << key;
    EXPECT_EQ(lane->zone, motion::SceneMotionZone::revealed) << key;
    EXPECT_EQ(running.data.to, lane->rect) << key;
  }
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_motion_looked_at_from_deck.png")));
  // Once landed, the lane shows the cards in place and nothing flies.
  EXPECT_TRUE(test::waitUntil([&] { return flightRowOf(*layer, fromDeckIntoLane).isEmpty(); }, 5000));
}

TEST_F(GameSceneScreenPageChoiceTest, PassesAnOptionalEndOfTurnEffectFromTheDockByMouse) {
  ASSERT_NO_FATAL_FAILURE(openMatchOf(test::plainEveningDrawCard));
  ASSERT_NO_FATAL_FAILURE(advanceUntil(adaMayPlay(1)));
  ASSERT_NO_FATAL_FAILURE(playACopy());
  // Ada ends her turn; her Character's draw waits for her.
  ASSERT_NO_FATAL_FAILURE(advanceUntil([](const SceneViewModel& shown) {
    return hintOf(shown, engine::GameActionType::declinePendingEffect).has_value();
  }));
  ASSERT_TRUE(adaShown());
  const std::size_t hand = model()->self.hand.size();
  const auto turn = model()->turnNumber;
  const QString pass = dockButton("Pass Effect");
  ASSERT_FALSE(pass.isEmpty()) << dockLabels().join(", ").toStdString();
  screenshot(QStringLiteral("game_scene_pass_effect.png"));
  ASSERT_TRUE(clickOn(pass));
  ASSERT_TRUE(test::waitUntil([&] { return model()->turnNumber > turn; }));
  // The turn passed without the draw.
  EXPECT_EQ(session->state().players.front().hand.size(), hand);
}

// ---- the choice forms whose answer is more than a pick under the choice's key

TEST_F(GameSceneScreenPageChoiceTest, TheLeadersEndOfTurnLookTakesACardAndOrdersTheRestToTheBottomByMouse) {
  const auto& leader = test::poolCard("ST34-001");
  const auto* body = test::plainBody(leader);
  ASSERT_NE(body, nullptr);
  ASSERT_NO_FATAL_FAILURE(openMatchWith(test::singleCardDeck("Ada", leader, *body)));
  ASSERT_NO_FATAL_FAILURE(advanceUntil(adaMayPlay(1)));
  // Ada ends her turn: her Leader looks at the top of her deck.
  ASSERT_NO_FATAL_FAILURE(advanceUntil([&](const SceneViewModel& shown) {
    return shown.viewerPlayerId == session->hostPlayerId() && shown.pendingEffectChoice() != nullptr;
  }));
  const auto done = [&] { return model()->pendingEffectChoice() == nullptr; };
  std::vector<std::string> looked;
  std::string picked;
  std::optional<engine::PendingEffectChoiceView> order;
  for (int step = 0; step < 12 && !done(); ++step) {
    const auto shown = model();
    const engine::PendingEffectChoiceView choice = *shown->pendingEffectChoice();
    const auto sequence = session->sequence();
    if (const auto& group = page->shownScreen().choicePresentation().deferredTriggeredEffectGroup) {
      // The effect waits on its card, which glows: a click on it opens its choice.
      ASSERT_TRUE(clickCard(group->effects.front().sourceInstanceId));
      test::waitUntil([&] { return !page->shownScreen().choicePresentation().deferredTriggeredEffectGroup; });
      continue;
    }
    if (choice.zone == engine::PendingEffectChoiceZone::deckLook) {
      // How many to look at: the drop-down offers the most first.
      const QString look = dockControl("Look");
      ASSERT_FALSE(look.isEmpty()) << asked();
      ASSERT_TRUE(clickOn(look));
    } else if (choice.zone == engine::PendingEffectChoiceZone::revealed && picked.empty()) {
      looked = choice.validInstanceIds().vector();
      ASSERT_FALSE(looked.empty()) << asked();
      picked = looked.front();
      auto* strip = page->tablePresenter()->revealedStrip();
      ASSERT_TRUE(test::waitUntil([&] {
        for (int i = 0; i < strip->tiles()->count(); ++i) {
          const auto row = strip->tiles()->row(i);
          if (row.value("instanceId").toString().toStdString() == picked) return !row.value("masked").toBool();
        }
        return false;
      }, 10'000)) << asked();
      QTest::qWait(400);
      ASSERT_TRUE(clickOn(QString::fromStdString("game-scene-revealed-" + picked)));
      ASSERT_TRUE(test::waitUntil([&] {
        const auto& ids = page->shownScreen().choicePresentation().deckPacketSelectedIds;
        return std::find(ids.begin(), ids.end(), picked) != ids.end();
      })) << asked();
      continue;
    } else {
      if (choice.zone == engine::PendingEffectChoiceZone::deckOrder) order = choice;
      QString button = dockButton("Validate order");
      if (button.isEmpty()) button = dockButton("Bottom");
      ASSERT_FALSE(button.isEmpty()) << asked();
      ASSERT_TRUE(clickOn(button));
    }
    test::waitUntil([&] { return session->sequence() > sequence; }, 2000);
  }
  ASSERT_TRUE(done()) << asked();
  ASSERT_FALSE(picked.empty());
  // The order of the cards left is asked as one answer naming each of them.
  ASSERT_TRUE(order.has_value()) << "no order was asked";
  EXPECT_EQ(order->selectionKey, "deckOrder");
  EXPECT_EQ(order->maxSelections, static_cast<std::int64_t>(order->targets.size()));
  EXPECT_EQ(order->minSelections, order->maxSelections);
  EXPECT_EQ(order->targets.size() + 1, looked.size());
  screenshot(QStringLiteral("game_scene_end_of_turn_look_ordered.png"));
  // The pick is in her hand, the others at the bottom of her deck.
  const auto& ada = session->state().players.front();
  EXPECT_TRUE(std::any_of(ada.hand.begin(), ada.hand.end(), [&](const auto& card) { return card.instanceId == picked; }));
  ASSERT_GE(ada.deck.size(), looked.size() - 1);
  std::vector<std::string> bottom;
  for (std::size_t i = ada.deck.size() - (looked.size() - 1); i < ada.deck.size(); ++i) bottom.push_back(ada.deck[i].instanceId);
  std::vector<std::string> rest(looked.begin() + 1, looked.end());
  std::sort(bottom.begin(), bottom.end());
  std::sort(rest.begin(), rest.end());
  EXPECT_EQ(bottom, rest);
}

TEST_F(GameSceneScreenPageChoiceTest, TheLeadersRestCostTakesACharacterThenACostAreaDonByMouse) {
  const auto& leader = test::poolCard("TW17-005");
  const auto* body = test::plainBody(leader);
  ASSERT_NE(body, nullptr);
  ASSERT_NO_FATAL_FAILURE(openMatchWith(test::singleCardDeck("Ada", leader, *body)));
  ASSERT_NO_FATAL_FAILURE(advanceUntil(adaMayPlay(1)));
  ASSERT_NO_FATAL_FAILURE(playACopy());
  const std::string leaderId = model()->self.leader.instanceId;
  const auto activation = [&](const Hint& hint) {
    return hint.type == engine::GameActionType::activateAbility && hint.cardInstanceId == leaderId;
  };
  ASSERT_NO_FATAL_FAILURE(advanceToAdaWith(3, activation));
  const std::size_t hand = model()->self.hand.size();
  const auto hint = std::find_if(model()->legalActions.begin(), model()->legalActions.end(), activation);
  ASSERT_NO_FATAL_FAILURE(submit(*hint));

  // A card of the hand is no answer to the first cost, and the player is told so.
  ASSERT_NE(model()->pendingEffectChoice(), nullptr);
  ASSERT_FALSE(model()->self.hand.empty());
  EXPECT_TRUE(page->snackText().isEmpty());
  QTest::qWait(300);
  ASSERT_TRUE(clickOn(QString::fromStdString("game-scene-hand-" + model()->self.hand.front().instanceId)));
  ASSERT_TRUE(test::waitUntil([&] { return !page->snackText().isEmpty(); })) << asked();
  EXPECT_EQ(page->snackText(), "This card is not a valid target for this effect.");

  // The first cost rests a Character; the second any own card, the cost-area DON!! among them,
  // which the choice names as DON!!.
  std::optional<std::string> restedDon;
  for (int step = 0; step < 4 && model()->pendingEffectChoice() != nullptr; ++step) {
    const engine::PendingEffectChoiceView choice = *model()->pendingEffectChoice();
    ASSERT_EQ(choice.zone, engine::PendingEffectChoiceZone::field) << asked();
    const auto sequence = session->sequence();
    if (!choice.validDonIds.empty()) {
      for (const auto& don : model()->self.costArea) {
        if (!don.rested && std::find(choice.validDonIds.begin(), choice.validDonIds.end(), don.id) !=
                               choice.validDonIds.end()) {
          restedDon = don.id;
          break;
        }
      }
      ASSERT_TRUE(restedDon.has_value()) << asked();
      ASSERT_TRUE(clickDon(*restedDon)) << *restedDon;
    } else {
      const auto character = std::find_if(choice.targets.begin(), choice.targets.end(),
                                          [](const auto& target) { return !target.isLeader; });
      ASSERT_NE(character, choice.targets.end()) << asked();
      ASSERT_TRUE(clickCard(character->instanceId)) << character->instanceId;
    }
    ASSERT_TRUE(test::waitUntil([&] { return session->sequence() > sequence; })) << asked();
  }
  ASSERT_TRUE(restedDon.has_value()) << "no cost named its DON!!";
  ASSERT_TRUE(test::waitUntil([&] { return model()->pendingEffectChoice() == nullptr; })) << asked();
  const auto& ada = session->state().players.front();
  const auto don = std::find_if(ada.costArea.begin(), ada.costArea.end(), [&](const auto& d) { return d.id == *restedDon; });
  ASSERT_NE(don, ada.costArea.end());
  EXPECT_TRUE(don->rested);
  EXPECT_EQ(ada.hand.size(), hand + 1);
}

TEST_F(GameSceneScreenPageChoiceTest, GivesAnOpposingRestedDonAsACostByAClickOnTheOpposingCharacter) {
  // The activated ability of TW08-074 as printed, on a plain Character, whatever the board.
  engine::AbilityDefinition give = test::poolCard("TW08-074").abilities[1];
  give.conditions = {};
  const auto adaLeader = test::plainLeader("PLAIN-L-Ada", "Ada Captain", test::poolCard("TW08-074").colors);
  const auto* body = test::plainBody(adaLeader);
  ASSERT_NE(body, nullptr);
  const auto giver = test::withAbility(*body, "PLAIN-GIVE", give);
  ASSERT_NO_FATAL_FAILURE(openMatchWith(test::singleCardDeck("Ada", adaLeader, giver)));
  ASSERT_NO_FATAL_FAILURE(advanceUntil(adaMayPlay(1)));
  ASSERT_NO_FATAL_FAILURE(playACopy());
  const std::string mine = model()->self.characters.front().instanceId;
  const auto activation = [&](const Hint& hint) {
    return hint.type == engine::GameActionType::activateAbility && hint.cardInstanceId == mine;
  };
  ASSERT_NO_FATAL_FAILURE(advanceToAdaWith(3, activation));
  const auto hint = std::find_if(model()->legalActions.begin(), model()->legalActions.end(), activation);
  ASSERT_NO_FATAL_FAILURE(submit(*hint));
  ASSERT_TRUE(test::waitUntil([&] {
    const auto* choice = model()->pendingEffectChoice();
    return choice != nullptr && choice->zone == engine::PendingEffectChoiceZone::donAttach;
  })) << asked();
  const engine::PendingEffectChoiceView choice = *model()->pendingEffectChoice();
  // The choice names the opposing rested DON!! it may give.
  ASSERT_FALSE(choice.validDonIds.empty()) << asked();
  ASSERT_FALSE(choice.targets.empty()) << asked();
  const std::string theirs = choice.targets.front().instanceId;
  const auto sequence = session->sequence();
  ASSERT_TRUE(clickCard(theirs));
  ASSERT_TRUE(test::waitUntil([&] { return session->sequence() > sequence; })) << asked();
  ASSERT_TRUE(test::waitUntil([&] { return model()->pendingEffectChoice() == nullptr; })) << asked();
  const auto& bo = session->state().players.back();
  const auto received = std::find_if(bo.characters.begin(), bo.characters.end(),
                                     [&](const auto& card) { return card.card.instanceId == theirs; });
  ASSERT_NE(received, bo.characters.end());
  EXPECT_EQ(received->attachedDonIds.size(), 1U);
}

TEST_F(GameSceneScreenPageChoiceTest, AttachesARestedDonToEachOwnCharacterByClicksOnThemInTurn) {
  // The Event TW05-093, at the cost of one DON!!, giving to every Character it may.
  const auto adaLeader = test::plainLeader("PLAIN-L-Ada", "Ada Captain", test::poolCard("TW05-093").colors);
  const auto* body = test::plainBody(adaLeader);
  ASSERT_NE(body, nullptr);
  const auto& printed = test::poolCard("TW05-093");
  engine::AbilityDefinition each = printed.abilities[0];
  engine::EffectDefinition attach = each.effects[0];
  ASSERT_EQ(attach.donAction, engine::EffectDonAction::attachToEachTarget);
  attach.amount = 0;
  each.effects = each.effects.set(0, attach);
  const auto pull = engine::CardDefinition::event({.id = "PLAIN-PULL", .name = printed.name, .cost = 1,
                                                   .colors = printed.colors, .abilities = {each}});
  ASSERT_NO_FATAL_FAILURE(openMatchWith(test::mixedDeck("Ada", adaLeader, {*body, pull})));
  const auto playOf = [&](const char* cardId) {
    return [this, cardId](const Hint& hint) {
      const auto* card = hint.cardInstanceId ? model()->self.handCard(*hint.cardInstanceId) : nullptr;
      return hint.type == engine::GameActionType::playCard && card != nullptr && card->cardId == cardId;
    };
  };
  // The shuffle decides when the Event comes: the second Character waits for a turn whose hand
  // also holds the Event, so that both it and the Event rest a DON!! of that turn.
  const auto holdsTheEvent = [&] {
    const auto& hand = model()->self.hand;
    return std::any_of(hand.begin(), hand.end(), [](const auto& card) { return card.cardId == "PLAIN-PULL"; });
  };
  ASSERT_NO_FATAL_FAILURE(advanceToAdaWith(1, playOf(body->id.c_str())));
  ASSERT_NO_FATAL_FAILURE(submit(*std::find_if(model()->legalActions.begin(), model()->legalActions.end(),
                                               playOf(body->id.c_str()))));
  ASSERT_TRUE(test::waitUntil([&] { return model()->self.characters.size() == 1; })) << asked();
  const auto secondBody = [&](const Hint& hint) {
    return playOf(body->id.c_str())(hint) && model()->self.characters.size() == 1 && holdsTheEvent();
  };
  ASSERT_NO_FATAL_FAILURE(advanceToAdaWith(3, secondBody));
  ASSERT_NO_FATAL_FAILURE(submit(*std::find_if(model()->legalActions.begin(), model()->legalActions.end(),
                                               playOf(body->id.c_str()))));
  ASSERT_TRUE(test::waitUntil([&] { return model()->self.characters.size() == 2; })) << asked();
  const auto event = std::find_if(model()->legalActions.begin(), model()->legalActions.end(), playOf("PLAIN-PULL"));
  ASSERT_NE(event, model()->legalActions.end()) << hintLabels(*model());
  ASSERT_NO_FATAL_FAILURE(submit(*event));

  // Each Character in turn: a click on it gives it one of the rested DON!! the choice names.
  std::vector<std::string> given;
  for (int step = 0; step < 4; ++step) {
    if (!test::waitUntil([&] {
          const auto* choice = model()->pendingEffectChoice();
          return choice != nullptr && choice->zone == engine::PendingEffectChoiceZone::donAttach;
        })) {
      break;
    }
    const engine::PendingEffectChoiceView choice = *model()->pendingEffectChoice();
    ASSERT_FALSE(choice.validDonIds.empty()) << asked();
    const auto next = std::find_if(choice.targets.begin(), choice.targets.end(), [&](const auto& target) {
      return std::find(given.begin(), given.end(), target.instanceId) == given.end();
    });
    ASSERT_NE(next, choice.targets.end()) << asked();
    given.push_back(next->instanceId);
    const auto sequence = session->sequence();
    ASSERT_TRUE(clickCard(next->instanceId));
    ASSERT_TRUE(test::waitUntil([&] { return session->sequence() > sequence; })) << asked();
  }
  EXPECT_EQ(given.size(), 2U) << asked();
  ASSERT_TRUE(test::waitUntil([&] { return model()->pendingEffectChoice() == nullptr; })) << asked();
  for (const auto& character : session->state().players.front().characters) {
    EXPECT_EQ(character.attachedDonIds.size(), 1U) << character.card.instanceId;
  }
}

// ==== the periphery: the bug report from the side menu of a local match

TEST_F(GameSceneScreenPageTest, ReportsABugFromTheSideMenuAndThanksThePlayer) {
  std::vector<protocol::OnlineBugReportSubmission> sent;
  QPointer<GameSceneScreenPage> page;
  ASSERT_NO_FATAL_FAILURE(openStartedLocalMatchReportingTo(page, sent));

  click("game-scene-menu-button");
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("game-scene-menu-report-bug") != nullptr; }));
  click("game-scene-menu-report-bug");
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("bug-report-message") != nullptr; }));
  EXPECT_FALSE(page->menuOpen());
  click("bug-report-message");
  scene.type("The card did not move");
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("match_bug_report_over_table.png")));
  click("bug-report-submit");
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("bug-report-confirmation-close") != nullptr; }));
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].message, "The card did not move");
  EXPECT_EQ(sent[0].gameMode, "soloVsSelf");
  EXPECT_EQ(sent[0].clientVersion, "alpha.24");
  EXPECT_TRUE(sent[0].matchId.has_value());
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("match_bug_report_thanks.png")));
  // On a busy machine the first click can land while the panel still settles; a person would
  // click again.
  const auto closed = [&] { return scene.find("bug-report-confirmation") == nullptr; };
  for (int attempt = 0; attempt < 3 && !closed(); ++attempt) {
    if (scene.findShown("bug-report-confirmation-close") != nullptr) click("bug-report-confirmation-close");
    test::waitUntil(closed, 2000);
  }
  EXPECT_TRUE(closed()) << "the thank-you panel closes";
}

// ==== the periphery: the notices over the match

// The first-game notice is closed only by its own button; the closing notice on critical
// memory pressure by nothing at all, neither an outside click nor Escape.
TEST_F(GameSceneScreenPageTest, TheFirstGameNoticeClosesOnlyByItsButtonAndTheClosingNoticeNotAtAll) {
  session = nullptr;
  auto owned = test::makeStarterLocalSelfMatch(QtEventLoopScheduler::instance(), "crimson");
  auto* local = owned.get();
  QPointer<GameSceneScreenPage> page = openGameSceneScreen(
      scene.root(), *local,
      {.uiPreferences = &preferences, .safetyService = &watchedSafety, .showGestureNotice = true}, std::move(owned));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("first-game-gesture-notice-confirm") != nullptr; }));
  EXPECT_EQ(preferenceStore->boolean(QStringLiteral("zelk_ui_game_gesture_notice_seen_v1")), true);
  QTest::qWait(300);
  const auto pressOutside = [&] {
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(12, 12));
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    QTest::qWait(600);
  };
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(12, 12));
  QTest::qWait(600);
  EXPECT_NE(scene.findShown("first-game-gesture-notice"), nullptr) << "an outside click leaves the notice";
  click("first-game-gesture-notice-confirm");
  EXPECT_TRUE(test::waitUntil([&] { return scene.find("first-game-gesture-notice") == nullptr; }));

  ASSERT_TRUE(watchedSafety.onCritical);
  watchedSafety.onCritical("rss=1500MiB");
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("game-scene-memory-closing-notice") != nullptr; }));
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("game_scene_memory_closing_notice.png")));
  pressOutside();
  EXPECT_NE(scene.findShown("game-scene-memory-closing-notice"), nullptr) << "nothing dismisses the closing notice";
  EXPECT_EQ(watchedSafety.closes, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(2000)});
}

// ==== the periphery: the ranked clock strip in the table's clock slot

// A room of three player records, "them" first, on a clock the test sets.
protocol::OnlineRoomView pageClockRoom() {
  protocol::OnlineRoomView room;
  room.roomId = "room-1";
  room.hostPlayerId = "them";
  room.guestPlayerId = "me";
  room.firstPlayerId = "them";
  room.matchStarted = true;
  for (const char* id : {"them", "me", "third"}) {
    protocol::OnlineRoomPlayerView player;
    player.playerId = id;
    player.displayName = std::string(id) + " name";
    room.players.push_back(player);
  }
  return room;
}

protocol::OnlineRankedClockView pageClock(std::optional<protocol::OnlineRankedSetupPhase> phase, std::string active,
                                          std::chrono::milliseconds deadlineIn) {
  protocol::OnlineRankedClockView clock;
  clock.remainingMillisecondsByPlayerId =
      protocol::OnlineCountMap{}.set("them", 245500).set("me", 61001).set("third", 1000);
  clock.activePlayerId = std::move(active);
  clock.setupPhase = phase;
  clock.deadlineUtc =
      std::chrono::time_point_cast<std::chrono::microseconds>(QtEventLoopScheduler::instance().now() + deadlineIn);
  return clock;
}

// The session sends nothing after the page opens: the strip shows from what the page read at once.
TEST_F(GameSceneScreenPageTest, ARankedClockStripShowsTwoClocksViewerFirstAndCountsDownBetweenSnapshots) {
  using namespace std::chrono_literals;
  timed.currentRoom = pageClockRoom();
  timed.currentSnapshot->rankedClock = pageClock(std::nullopt, "them", 6000ms);
  QPointer<GameSceneScreenPage> page = openGameSceneScreen(scene.root(), timed, {.safetyService = &safety});
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return depth() == 2 && page->tableKind() == "table"; }));
  QQuickItem* strip = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (strip = scene.findShown("game-scene-match-timer")) != nullptr; }))
      << "the strip shows in the table's clock slot";
  EXPECT_EQ(strip->width(), 440);
  EXPECT_EQ(strip->height(), 44);
  const auto valueOf = [&](const char* playerId) {
    auto* value = scene.findShown(QStringLiteral("game-scene-match-timer-value-") + QLatin1String(playerId));
    return value != nullptr ? value->property("text").toString() : QStringLiteral("(none)");
  };
  const auto leftOf = [&](const char* playerId) {
    auto* line = scene.findShown(QStringLiteral("game-scene-match-timer-player-") + QLatin1String(playerId));
    return line != nullptr ? line->mapToItem(strip, QPointF()).x() : -1.0;
  };
  EXPECT_EQ(valueOf("me"), "1:02");
  EXPECT_TRUE(valueOf("them").startsWith(QStringLiteral("0:0"))) << valueOf("them").toStdString();
  EXPECT_EQ(valueOf("third"), "(none)") << "only two clocks show";
  EXPECT_LT(leftOf("me"), leftOf("them")) << "the viewer's clock comes first";
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("game_scene_match_clock.png")));

  // No snapshot arrives: the quarter-second refresh counts the player on the clock down
  // to the deadline and stops at 0:00.
  EXPECT_TRUE(test::waitUntil([&] { return valueOf("them") == "0:01"; }, 8000));
  EXPECT_TRUE(test::waitUntil([&] { return valueOf("them") == "0:00"; }, 3000));
  QTest::qWait(300);
  EXPECT_EQ(valueOf("them"), "0:00");
  EXPECT_EQ(valueOf("me"), "1:02");

  // The first-player choice, a clock sent alone: the deciding viewer counts down, the other
  // shows a full minute.
  timed.currentSnapshot->rankedClock = pageClock(protocol::OnlineRankedSetupPhase::firstPlayerChoice, "me", 30s);
  timed.changed();
  EXPECT_TRUE(test::waitUntil([&] { return valueOf("them") == "1:00"; }));
  EXPECT_TRUE(valueOf("me") == "0:30" || valueOf("me") == "0:29") << valueOf("me").toStdString();

  // The match is under way, where the way home asks to concede first: the test leaves the
  // page directly.
  page->shownScreen().leaveSceneAndReturnHome();
  ASSERT_TRUE(test::waitUntil([&] { return depth() == 1 && page.isNull(); }));
}

// A spectator joining changes the room only, never the match view: the table shows the count anyway.
TEST_F(GameSceneScreenPageTest, ASpectatorJoiningShowsItsCountWithoutANewSnapshot) {
  timed.currentRoom = pageClockRoom();
  QPointer<GameSceneScreenPage> page = openGameSceneScreen(scene.root(), timed, {.safetyService = &safety});
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return depth() == 2 && page->tableKind() == "table"; }));
  QTest::qWait(100);
  EXPECT_EQ(scene.findShown("game-scene-spectator-count"), nullptr) << "no spectators yet";

  timed.currentRoom->spectatorCountsByPlayerId = protocol::OnlineCountMap{}.set("me", 2);
  timed.changed();
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("game-scene-spectator-count-own") != nullptr; }));

  // The match is under way, where the way home asks to concede first: the test leaves the
  // page directly.
  page->shownScreen().leaveSceneAndReturnHome();
  ASSERT_TRUE(test::waitUntil([&] { return depth() == 1 && page.isNull(); }));
}

// The back button's concede guard of an online match, in French: its question, its text and
// its button read in the language shown, with the texts the stand-in serves.
TEST_F(GameSceneScreenPageTest, TheConcedeGuardReadsInTheLanguageShown) {
  ApplicationLocalizationController french(LocalizationControllerOptions{
      .catalogPath = QStringLiteral(ZELK_SOURCE_DIR "/zelk_server/data/localization_texts.json"), .cacheDirectory = {}});
  const auto switched = french.setLanguage(QStringLiteral("fr"));
  ASSERT_TRUE(test::waitUntil([&] { return switched.isFinished(); }));
  timed.currentRoom = pageClockRoom();
  QPointer<GameSceneScreenPage> page = openGameSceneScreen(scene.root(), timed, {.safetyService = &safety});
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return depth() == 2 && page->tableKind() == "table"; }));
  page->requestBack();
  QQuickItem* dialog = nullptr;
  ASSERT_TRUE(test::waitUntil([&] { return (dialog = scene.findShown("game-scene-confirmation")) != nullptr; }));
  const auto shownTexts = [&] {
    QStringList texts;
    for (auto* item : dialog->findChildren<QQuickItem*>()) {
      if (item->isVisible() && !item->property("text").toString().isEmpty()) texts.append(item->property("text").toString());
    }
    return texts;
  };
  EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Abandonner et quitter\u202F?"));
  const QStringList texts = shownTexts();
  for (const char* expected : {"Vous abandonnerez la partie. Vous reviendrez à l'accueil une fois que le serveur l'aura "
                               "confirmé.",
                               "Abandonner", "Annuler"}) {
    EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << " in " << texts.join(" | ").toStdString();
  }
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("game_scene_concede_guard_french.png")));
  click("game-scene-confirmation-cancel");
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("game-scene-confirmation") == nullptr; }));
  // The match is under way, where the way home asks to concede first: the test leaves the
  // page directly.
  page->shownScreen().leaveSceneAndReturnHome();
  ASSERT_TRUE(test::waitUntil([&] { return depth() == 1 && page.isNull(); }));
  french.dispose();
}

// Real pointer swipes over a local match: a left swipe on the table opens the menu; with it
// open, a right swipe over the page closes it and a second one, while it closes, opens the
// history instead, one panel at a time.
TEST_F(GameSceneScreenPageTest, SwipesOverTheTableOpenTheMobilePanelsOneAtATime) {
  QPointer<GameSceneScreenPage> page;
  ASSERT_NO_FATAL_FAILURE(openStartedLocalMatch(page));
  QQuickItem* layer = scene.findShown("game-scene-panel-swipe-layer");
  ASSERT_NE(layer, nullptr);
  const auto swipe = [&](QPointF from, QPointF to) {
    QTest::mousePress(&scene.window(), Qt::LeftButton, {}, from.toPoint());
    for (int step = 1; step <= 6; ++step) QTest::mouseMove(&scene.window(), (from + (to - from) * step / 6).toPoint(), 16);
    QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, to.toPoint(), 16);
  };
  // The empty strip between the two boards.
  const QPointF middle = layer->mapToScene(QPointF(layer->width() / 2, layer->height() / 2));
  QTest::qWait(300);
  swipe(middle + QPointF(150, 0), middle - QPointF(150, 0));
  ASSERT_TRUE(test::waitUntil([&] { return page->menuOpen(); })) << "a left swipe opens the menu";
  EXPECT_FALSE(page->historyOpen());
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("game-scene-side-menu") != nullptr; }));
  QTest::qWait(300);

  swipe(middle - QPointF(150, 0), middle + QPointF(150, 0));
  ASSERT_TRUE(test::waitUntil([&] { return !page->menuOpen(); })) << "a right swipe closes the open menu";
  EXPECT_FALSE(page->historyOpen()) << "and opens nothing else by itself";
  swipe(middle - QPointF(150, 0), middle + QPointF(150, 0));
  ASSERT_TRUE(test::waitUntil([&] { return page->historyOpen(); })) << "a second right swipe opens the history";
  EXPECT_FALSE(page->menuOpen());
}

// ---- the table's motion layer in a real local match

TEST_F(GameSceneScreenPageTest, TheOpeningHandIsDealtAndADroppedCardFliesFromWhereItWasLetGo) {
  QPointer<GameSceneScreenPage> page;
  ASSERT_NO_FATAL_FAILURE(openStartedLocalMatch(page, starterCharacters()));
  motion::SceneMotionLayer* layer = shownMotionLayer();
  ASSERT_NE(layer, nullptr);
  // The opening hands are dealt card by card once the match starts.
  if (layer->runningFlights() > 0 || test::waitUntil([&] { return layer->runningFlights() > 0; }, 1500)) {
    QTest::qWait(120);
    EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_motion_opening_deal.png")));
  } else {
    ADD_FAILURE() << "no opening-hand flight";
  }

  // A card drawn by the engine flies from the deck into the hand along its planned path.
  const auto drawFlies = [&] {
    for (const auto& [key, running] : layer->scope()->state().activeFlights) {
      if (running.data.key.starts_with("explicit:") && running.data.destinationSlotKey &&
          running.data.destinationSlotKey->starts_with("hand:") && running.data.sourceSlotKey &&
          running.data.sourceSlotKey->starts_with("deck:")) {
        return true;
      }
    }
    return false;
  };
  bool drawShown = false;
  std::optional<engine::GameActionHint> play;
  for (int step = 0; step < 40 && !play; ++step) {
    const auto model = page->shownScreen().controller()->viewModel();
    ASSERT_TRUE(model);
    play = playableHandCharacter(*model);
    if (play) break;
    playOne(*page);
    if (!drawShown && test::waitUntil(drawFlies, 200)) {
      QTest::qWait(90);
      drawShown = test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_motion_draw.png"));
    }
  }
  ASSERT_TRUE(play.has_value());
  const std::string cardId = *play->cardInstanceId;
  QQuickItem* card = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    card = scene.findShown(QString::fromStdString("game-scene-hand-" + cardId));
    return card != nullptr && card->width() > 0 && layer->runningFlights() == 0;
  }, 5000));
  QQuickItem* tableItem = scene.findShown("game-scene-table");
  ASSERT_NE(tableItem, nullptr);
  QTest::qWait(300);
  const SceneRect area = page->shownScreen().pointerInput().dropGeometry()->characterAreaRect;
  QTest::mouseMove(&scene.window(), uncoveredPoint(*card).toPoint());
  QTest::qWait(300);
  const QPoint from = uncoveredPoint(*card).toPoint();
  const QPoint to = tableItem->mapToScene(QPointF(area.centerX(), area.centerY())).toPoint();
  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, from);
  for (int i = 1; i <= 12; ++i) {
    QTest::qWait(16);
    QTest::mouseMove(&scene.window(), from + (to - from) * i / 12);
  }
  ASSERT_TRUE(page->shownScreen().pointerInput().activeDrag().has_value());
  const SceneRect released = page->shownScreen().pointerInput().activeDrag()->currentRect();
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, to);

  // The card flies from where it was let go, not from its old hand slot, and the layer takes
  // the screen's release origin once.
  std::optional<SceneRect> start;
  ASSERT_TRUE(test::waitUntil([&] {
    for (const auto& [key, running] : layer->scope()->state().activeFlights) {
      if (running.data.movingCardIds.contains(cardId)) start = running.data.from;
    }
    return start.has_value();
  }, 3000));
  EXPECT_NEAR(start->centerX(), released.centerX(), 2.0);
  EXPECT_NEAR(start->centerY(), released.centerY(), 2.0);
  QTest::qWait(60);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_motion_played_by_drag.png")));
  EXPECT_TRUE(test::waitUntil([&] {
    return !page->shownScreen().pointerInput().dragReleaseOrigins().contains(cardId) && layer->runningFlights() == 0;
  }, 3000));
}

// A DON!! given to the Leader in a real local match: its own cost area draws it on its way,
// among the lane's DON!!, while the real one on the Leader stays hidden until it lands.
TEST_F(GameSceneScreenPageTest, ADonGivenToTheLeaderIsDrawnByItsCostAreaUntilItLands) {
  QPointer<GameSceneScreenPage> page;
  ASSERT_NO_FATAL_FAILURE(openStartedLocalMatch(page, starterCharacters()));
  motion::SceneMotionLayer* layer = shownMotionLayer();
  ASSERT_NE(layer, nullptr);
  const auto toLeader = [](const engine::GameActionHint& hint) { return hint.targetIsLeader; };
  std::optional<engine::GameActionHint> give;
  for (int step = 0; step < 40 && !give; ++step) {
    give = shownHint(*page, engine::GameActionType::giveDon, toLeader);
    if (!give) {
      ASSERT_NO_FATAL_FAILURE(playOne(*page));
    }
  }
  ASSERT_TRUE(give.has_value()) << "no DON!! to give";
  // The DON!! phase's cards have come to the cost area.
  const auto still = [&] {
    return layer->runningFlights() == 0 && !layer->scope()->donPresentation().hasActiveMotions();
  };
  ASSERT_TRUE(test::waitUntil([&] { return still() && (QTest::qWait(150), still()); }, 5000));

  // The player picks an active DON!! of the cost area and then the Leader.
  auto* controller = page->shownScreen().controller();
  const auto model = controller->viewModel();
  ASSERT_TRUE(model);
  std::optional<std::string> donId;
  for (const auto& don : model->self.costArea) {
    if (!don.rested) donId = don.id;
  }
  ASSERT_TRUE(donId.has_value());
  const auto sequence = session->sequence();
  controller->selectDonRange({*donId});
  EXPECT_TRUE(controller->handlePrimarySelection({.kind = SceneSelectableKind::card,
                                                  .zone = SceneSelectableZone::ownBoard,
                                                  .instanceId = model->self.leader.instanceId,
                                                  .isLeader = true}));
  ASSERT_TRUE(test::waitUntil([&] { return session->sequence() > sequence; }));
  // Time stands still while the test looks at the DON!! on its way.
  layer->setTimeSource([] { return std::chrono::microseconds{0}; });
  const motion::SceneDonActiveMove* move = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    for (const auto& running : layer->scope()->donPresentation().activeMoves()) {
      if (running->command.attachSourceIndex) move = running.get();
    }
    return move != nullptr;
  })) << "no DON!! moves to the Leader";
  const QString key = QString::fromStdString(motion::sceneDonPresentationMoveKey(*move));
  const QString stackKey = QString::fromStdString("game-scene-cost-don-paint-stack-" + move->command.ownerPlayerId);
  const QString realKey = QString::fromStdString("game-scene-attached-don-" + move->command.donId);
  const auto shownOpacity = [](const QQuickItem* item) {
    double opacity = 1;
    for (; item != nullptr; item = item->parentItem()) opacity *= item->opacity();
    return opacity;
  };
  QQuickItem* drawn = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    drawn = scene.findShown(key);
    const auto* real = scene.findShown(realKey);
    return drawn != nullptr && real != nullptr && shownOpacity(real) == 0;
  })) << "the cost area draws the DON!! and the real one waits unseen";
  const QQuickItem* stack = drawn;
  while (stack != nullptr && stack->objectName() != stackKey) stack = stack->parentItem();
  EXPECT_NE(stack, nullptr) << "drawn by its owner's cost area";
  EXPECT_EQ(layer->donMoves()->rowCount(), 0) << "and not over the table";
  // A release over the DON!! on its way reaches nothing under it; its left edge lies over no
  // later DON!! of the lane.
  const QPointF edge = drawn->mapToScene(QPointF(6, drawn->height() / 2));
  EXPECT_EQ(releaseActionHitDisposition(scene.window().contentItem(), edge), ReleaseActionHitDisposition::blocked);
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_motion_don_to_leader.png")));

  // Time goes on: the DON!! lands and the real one shows.
  layer->setTimeSource({});
  ASSERT_TRUE(test::waitUntil([&] {
    const auto* real = scene.findShown(realKey);
    return scene.findShown(key) == nullptr && real != nullptr && shownOpacity(real) == 1;
  }));
}

TEST_F(GameSceneScreenPageTest, ACardFlyingIntoTheHandIsGrabbedByAPrimaryPressButNotByASecondaryOne) {
  QPointer<GameSceneScreenPage> page;
  ASSERT_NO_FATAL_FAILURE(openStartedLocalMatch(page, starterCharacters()));
  motion::SceneMotionLayer* layer = shownMotionLayer();
  ASSERT_NE(layer, nullptr);
  // The deal's clock moves only when the test moves it, from before the deal starts: a busy
  // machine can neither land the cards before the test finds one in the air nor between
  // finding it and pressing it.
  auto held = std::make_shared<std::chrono::microseconds>(0);
  layer->setTimeSource([held] { return *held; });
  QQuickItem* tableItem = scene.findShown("game-scene-table");
  ASSERT_NE(tableItem, nullptr);
  const auto& pointer = page->shownScreen().pointerInput();
  const auto flying = [&](const std::string& key) {
    const auto& flights = layer->scope()->state().activeFlights;
    return std::ranges::any_of(flights, [&](const auto& entry) { return entry.first == key; });
  };
  // A dealt card that can be taken, well inside its flight, and the window point at its centre.
  struct Airborne {
    std::string key;
    SceneRect rect;
    QPoint point;
  };
  const auto airborne = [&]() -> std::optional<Airborne> {
    for (const auto& [key, flight] : layer->scope()->state().activeFlights) {
      if (!flight.data.allowsDrag || !flight.data.dragPayload || !flight.animation) continue;
      const double t = flight.animation->value();
      if (t < 0.05 || t > 0.75) continue;
      const auto rect = flight.currentRect();
      // The top flight under its centre is the one a press takes.
      if (motion::sceneMotionFlightAt(*layer->scope(), rect.centerX(), rect.centerY()) != key) continue;
      return Airborne{key, rect, tableItem->mapToScene(QPointF(rect.centerX(), rect.centerY())).toPoint()};
    }
    return std::nullopt;
  };
  ASSERT_TRUE(test::waitUntil([&] { return layer->runningFlights() > 0; }, 4000)) << "no deal";
  std::optional<Airborne> target;
  for (int step = 0; step < 300 && !(target = airborne()); ++step) {
    *held += std::chrono::milliseconds(10);
    layer->buildNow();
    QTest::qWait(5);
  }
  ASSERT_TRUE(target.has_value()) << "no dealt card in the air";

  // A secondary press leaves the card flying.
  QTest::mousePress(&scene.window(), Qt::RightButton, {}, target->point);
  EXPECT_FALSE(pointer.activeDrag().has_value());
  EXPECT_TRUE(flying(target->key));
  QTest::mouseRelease(&scene.window(), Qt::RightButton, {}, target->point);

  // A primary press takes it: the drag starts from where the card was drawn and goes on with the pointer.
  target = airborne();
  ASSERT_TRUE(target.has_value()) << "the held card landed";
  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, target->point);
  ASSERT_TRUE(pointer.activeDrag().has_value());
  const auto& start = pointer.activeDrag()->startRect;
  EXPECT_NEAR(start.left, target->rect.left, 0.5);
  EXPECT_NEAR(start.top, target->rect.top, 0.5);
  EXPECT_NEAR(start.width(), target->rect.width(), 0.5);
  EXPECT_FALSE(flying(target->key)) << "the flight gave the card to the drag";
  for (int i = 1; i <= 6; ++i) {
    QTest::qWait(16);
    QTest::mouseMove(&scene.window(), target->point + QPoint(0, -8 * i));
  }
  ASSERT_TRUE(pointer.activeDrag().has_value()) << "the move stays active";
  EXPECT_GT(pointer.activeDrag()->currentRect().centerY() - target->rect.centerY(), -60);
  EXPECT_LT(pointer.activeDrag()->currentRect().centerY(), target->rect.centerY() - 20);
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, target->point + QPoint(0, -48));
  EXPECT_TRUE(test::waitUntil([&] { return !pointer.activeDrag().has_value(); }));
  layer->setTimeSource({});
}

// The table hears every press of its window, but a press on a dialog over the table is the
// dialog's: a dealt card flying beneath the report dialog's button does not take the click.
TEST_F(GameSceneScreenPageTest, APressOnADialogOverTheTableIsNotTakenByACardFlyingBeneathIt) {
  std::vector<protocol::OnlineBugReportSubmission> sent;
  QPointer<GameSceneScreenPage> page;
  ASSERT_NO_FATAL_FAILURE(openStartedLocalMatchReportingTo(page, sent));
  motion::SceneMotionLayer* layer = shownMotionLayer();
  ASSERT_NE(layer, nullptr);
  // The deal's clock moves only when the test moves it: the cards wait while the dialog opens.
  auto held = std::make_shared<std::chrono::microseconds>(0);
  layer->setTimeSource([held] { return *held; });
  click("game-scene-menu-button");
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("game-scene-menu-report-bug") != nullptr; }));
  click("game-scene-menu-report-bug");
  ASSERT_TRUE(test::waitUntil([&] { return scene.findShown("bug-report-message") != nullptr; }));
  click("bug-report-message");
  scene.type("A card flew under the dialog");

  QQuickItem* submit = scene.findShown("bug-report-submit");
  ASSERT_NE(submit, nullptr);
  const OverlayDialogHost* host = nullptr;
  for (QQuickItem* item = submit; item != nullptr && host == nullptr; item = item->parentItem()) {
    host = qobject_cast<OverlayDialogHost*>(item);
  }
  ASSERT_NE(host, nullptr);
  // Grown to its full size, the dialog holds its button still.
  ASSERT_TRUE(test::waitUntil([&] { return host->property("progress").toDouble() >= 1.0; }));
  const QRectF button = submit->mapRectToScene(QRectF(0, 0, submit->width(), submit->height()));
  QQuickItem* tableItem = scene.findShown("game-scene-table");
  ASSERT_NE(tableItem, nullptr);
  // A dealt card that a press takes, under the button, and a window point where both lie.
  const auto beneath = [&]() -> std::optional<std::pair<std::string, QPoint>> {
    for (const auto& [key, flight] : layer->scope()->state().activeFlights) {
      if (!flight.data.allowsDrag || !flight.data.dragPayload) continue;
      const auto rect = flight.currentRect();
      const QRectF card = tableItem->mapRectToScene(QRectF(rect.left, rect.top, rect.width(), rect.height()));
      const QRectF both = card.intersected(button);
      if (both.width() < 8 || both.height() < 8) continue;
      const QPointF onTable = tableItem->mapFromScene(both.center());
      if (motion::sceneMotionFlightAt(*layer->scope(), onTable.x(), onTable.y()) != key) continue;
      return std::pair{key, both.center().toPoint()};
    }
    return std::nullopt;
  };
  std::optional<std::pair<std::string, QPoint>> target;
  for (int step = 0; step < 400 && !(target = beneath()); ++step) {
    *held += std::chrono::milliseconds(2);
    layer->buildNow();
    QTest::qWait(5);
  }
  ASSERT_TRUE(target.has_value()) << "no dealt card passes beneath the button";

  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, target->second);
  EXPECT_TRUE(test::waitUntil([&] { return scene.findShown("bug-report-confirmation-close") != nullptr; }))
      << "the button had the click";
  EXPECT_EQ(sent.size(), 1U);
  const auto& flights = layer->scope()->state().activeFlights;
  EXPECT_TRUE(std::ranges::any_of(flights, [&](const auto& entry) { return entry.first == target->first; }))
      << "the card flies on";
  layer->setTimeSource({});
}

TEST_F(GameSceneScreenPageTest, KeepWaitsForTheDealAndACardLetGoOffItsLaneIsDrawnThereAndGlidesHomeFromIt) {
  QPointer<GameSceneScreenPage> page;
  ASSERT_NO_FATAL_FAILURE(openStartedLocalMatch(page, starterCharacters()));
  motion::SceneMotionLayer* layer = shownMotionLayer();
  ASSERT_NE(layer, nullptr);
  const auto held = [&] { return page->shownScreen().choicePresentation().openingHandDecisionsHeld; };
  // Keep and mulligan are held back while the opening hands are dealt, and offered once they are.
  ASSERT_TRUE(layer->runningFlights() > 0 || test::waitUntil([&] { return layer->runningFlights() > 0; }, 1500));
  EXPECT_TRUE(held());
  ASSERT_TRUE(test::waitUntil([&] { return layer->runningFlights() == 0 && !held(); }, 8000));
  EXPECT_TRUE(shownHint(*page, engine::GameActionType::keepOpeningHand).has_value());
  for (int step = 0; step < 4 && page->shownScreen().controller()->viewModel()->phase == engine::GamePhase::setup;
       ++step) {
    playOne(*page);
  }
  ASSERT_TRUE(test::waitUntil([&] { return layer->runningFlights() == 0; }, 5000));

  const auto model = page->shownScreen().controller()->viewModel();
  ASSERT_TRUE(model);
  ASSERT_FALSE(model->self.hand.empty());
  const std::string cardId = model->self.hand.back().instanceId;
  QQuickItem* card = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    card = scene.findShown(QString::fromStdString("game-scene-hand-" + cardId));
    return card != nullptr && card->width() > 0;
  }));
  QTest::qWait(300);
  // At 1280 x 800 the side panel ends where the revealed lane begins, which ends a gap above the hand.
  const auto& fit = page->tablePresenter()->state()->fit;
  if (QQuickItem* side = scene.findShown("game-scene-desktop-side-panel"); side != nullptr && side->height() > 0) {
    EXPECT_LE(side->mapRectToScene(QRectF(0, 0, side->width(), side->height())).bottom(),
              fit.revealedCardsRect.top + 0.5);
  }
  EXPECT_GE(fit.selfHandRect.top - fit.revealedCardsRect.bottom, fit.sceneGap() - 1e-9);
  const SceneRect opponentBoard = fit.opponentBoardRect;
  QQuickItem* tableItem = scene.findShown("game-scene-table");
  ASSERT_NE(tableItem, nullptr);
  const QPoint from = uncoveredPoint(*card).toPoint();
  const QPoint to = tableItem->mapToScene(QPointF(opponentBoard.centerX(), opponentBoard.centerY())).toPoint();
  QTest::mouseMove(&scene.window(), from);
  QTest::qWait(100);
  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, from);
  for (int i = 1; i <= 12; ++i) {
    QTest::qWait(16);
    QTest::mouseMove(&scene.window(), from + (to - from) * i / 12);
  }
  // Off its lane the card is drawn by the drag visual, under the pointer.
  QQuickItem* visual = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    visual = scene.findShown("game-scene-drag-visual");
    return visual != nullptr && visual->width() > 0;
  }));
  EXPECT_EQ(page->tablePresenter()->dragVisual().value("instanceId").toString().toStdString(), cardId);
  EXPECT_TRUE(visual->mapRectToScene(QRectF(0, 0, visual->width(), visual->height())).contains(to));
  QTest::qWait(60);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_motion_drag_visual.png")));

  // Let go where it does nothing: the hand lane starts the card from there (within the card's
  // lift) and takes the origin over.
  ASSERT_TRUE(page->shownScreen().pointerInput().activeDrag().has_value());
  const SceneRect released = page->shownScreen().pointerInput().activeDrag()->currentRect();
  // The lanes' clock is held while the card comes back, so it is seen where it starts.
  struct Holding {
    Holding() { views::SceneFrameClock::instance().setManualNow(views::SceneFrameClock::instance().now()); }
    ~Holding() { views::SceneFrameClock::instance().setManualNow(std::nullopt); }
  };
  auto holding = std::make_unique<Holding>();
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, to);
  QPointer<motion::SceneAnimatedPlacement> placement;
  ASSERT_TRUE(test::waitUntil([&] {
    placement = qobject_cast<motion::SceneAnimatedPlacement*>(
        scene.findShown(QString::fromStdString("game-scene-hand-position-" + cardId)));
    return placement != nullptr && placement->moving();
  }, 3000));
  const QRectF start(placement->position(), placement->size());
  const SceneRect lane = page->tablePresenter()->state()->fit.selfHandRect;
  const double lift = 0.05 * released.height();
  EXPECT_NEAR(start.x() + lane.left, released.left, lift);
  EXPECT_NEAR(start.y() + lane.top, released.top, lift);
  EXPECT_NEAR(start.width(), released.width(), lift);
  // Time goes on: the card glides home, and the lane takes the origin over once it is there.
  holding.reset();
  EXPECT_TRUE(test::waitUntil([&] { return page->shownScreen().laneMotion().origin(cardId) == nullptr; }, 3000));
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->position(), QPointF(placement->targetX(), placement->targetY())) << "and glides home";
  EXPECT_TRUE(page->tablePresenter()->dragVisual().isEmpty());
}

}  // namespace game_scene_screen_page_test
}  // namespace zelk::online::game_scene
