/*
 * Drives the presenters of the game table over a fixture session and checks what they hand to the
 * views, through list models, signal spies and, in some tests, a real QML window. A change to the
 * match goes in as a new snapshot on the session, then changed(), then setInputs with freshly
 * taken inputs, since a build shows the inputs it was given. Taps and reports travel the other
 * way: the views' entry points are called directly, and handlers that write into local lists show
 * what reached the screen. The room table at the end has its own presenter, fed by one setRoom
 * call instead of a session.
 */
#include "game_scene/views/scene_table_children.h"
#include "game_scene/views/scene_table_wiring.h"
#include "game_scene/views/scene_table_room.h"
#include "game_scene/views/scene_trash_viewer_presenter.h"

#include "game_scene/views/scene_table_presenter.h"
#include "game_scene/views/scene_table_room_presenter.h"
#include "game_scene/views/scene_status_overlays.h"
#include "game_scene/views/scene_source_picture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "support/quick_scene.h"
#include "support/scene_table_fixture.h"
#include "support/screenshots.h"
#include "support/wait.h"

namespace zelk::online::game_scene::views {
namespace scene_table_presenter_test {

// The session, its inputs(), the action controller and the scheduler are inherited; this class
// adds the presenter and the ways to read or show it. A test may change the session freely, but
// the presenter's tables follow only once it is given inputs again.
class SceneTablePresenterTest : public test::SceneTableTest {
 protected:
  // The size is set before a test makes its first build, and it equals the 1600 by 900 window of
  // showEndTurnTable, so layout values can be compared with window positions without scaling.
  SceneTablePresenterTest() {
    presenter.setAvailableWidth(1600);
    presenter.setAvailableHeight(900);
  }

  // Keys come in row order, so front() is the first layer of the model and back() the last. A
  // table without a build gives an empty list, on which neither may be called.
  QStringList layerKeys() {
    QStringList keys;
    for (int i = 0; i < presenter.layers()->count(); ++i) keys << presenter.layers()->row(i).value("key").toString();
    return keys;
  }

  // The table in a window, its dock offering what the player may do: end the turn.
  std::unique_ptr<test::QuickScene> showEndTurnTable() {
    // A copy is edited and put back whole, with its sequence number raised by one, so the session
    // holds a later state rather than an altered old one.
    auto snapshot = *session.currentSnapshot;
    snapshot.legalActions = {test::sceneHint(engine::GameActionType::endTurn)};
    snapshot.serverActionSequence += 1;
    session.currentSnapshot = snapshot;
    session.changed();
    presenter.setActionController(controller.get());
    // These are the plain inputs, so whatever a test had opened through earlier inputs, such as
    // the trash viewer, is closed again here. A test that wants it open must call setInputs once
    // more after this method returns.
    presenter.setInputs(inputs(), {}, "blue", "crimson");
    // The window holds a bare pointer to the presenter. The caller keeps the returned scene in a
    // local variable, so it is destroyed before the fixture and its presenter.
    return std::make_unique<test::QuickScene>(R"(
import QtQuick
import ZelkOnline
SceneTable { }
)",
                                              QSize{1600, 900},
                                              QVariantMap{{"presenter", QVariant::fromValue(&presenter)}});
  }

  // The scheduler belongs to the base class, which is constructed before this member and destroyed
  // after it, so the presenter can use it for its whole life.
  SceneTablePresenter presenter{scheduler};
};

TEST_F(SceneTablePresenterTest, LayersThatComeAndGoAreInsertedAndRemovedNotReset) {
  presenter.setInputs(inputs(), {}, "blue", "crimson");
  ASSERT_TRUE(presenter.ready());
  EXPECT_EQ(layerKeys().front(), "game-scene-board-opponent-frame");
  EXPECT_TRUE(layerKeys().contains("game-scene-action-dock"));

  // The spies start after the first build, so the rows which that build put in are not counted.
  QSignalSpy resets(presenter.layers(), &QAbstractItemModel::modelReset);
  QSignalSpy inserted(presenter.layers(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(presenter.layers(), &QAbstractItemModel::rowsRemoved);
  auto preview = inputs();
  preview.cardPreview = true;
  presenter.setInputs(preview, {}, "blue", "crimson");
  EXPECT_EQ(layerKeys().back(), "game-scene-card-preview-slot");
  // Taken fresh, these inputs no longer ask for the card preview. This one build therefore has two
  // layers to drop: the preview slot added just before and the action dock.
  auto training = inputs();
  training.trainingToolsActive = true;
  presenter.setInputs(training, {}, "blue", "crimson");
  EXPECT_FALSE(layerKeys().contains("game-scene-action-dock"));
  EXPECT_EQ(resets.count(), 0);
  // One insertion is the preview slot. The two removals are the slot and the dock, each signalled
  // on its own; a model that rebuilt its list would show up as a reset instead.
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(removed.count(), 2);

  // A resize moves the rows in place.
  presenter.setAvailableWidth(1300);
  EXPECT_EQ(resets.count(), 0);
  presenter.clear();
  EXPECT_FALSE(presenter.ready());
  EXPECT_EQ(presenter.layers()->count(), 0);
}

// The result card of a finished match, with the viewer's bounty from a ranked result: the
// live match's from its snapshot, a replay's only while it still shows the match just played.
// While the trash viewer is open the boards beneath it are drawn as their pictures: a board
// that changes meanwhile shows its change at once, as a table opened on the changed board does.
TEST_F(SceneTablePresenterTest, TheBoardsUnderTheOpenTrashViewerShowWhatTheyHoldNow) {
  // Calls inputs() anew at each use, so the build sees the session as it stands at that moment and
  // not as it stood when the lambda was made.
  auto withViewer = [this] {
    auto in = inputs();
    in.discardViewerOpen = true;
    return in;
  };
  // Once every card has glided into place: two pictures 200 ms apart are the same. A busy
  // machine holds the glides back, so no fixed wait is long enough.
  auto settled = [](test::QuickScene& scene) {
    // The first wait gives the glides time to begin; without it, two equal pictures could be taken
    // before anything had moved. After that come at most 75 polls of 200 ms, which makes 15
    // seconds on top of the 600 ms.
    QTest::qWait(600);
    QImage last = scene.window().grabWindow();
    for (int poll = 0; poll < 75; ++poll) {
      QTest::qWait(200);
      QImage next = scene.window().grabWindow();
      if (next == last) return next;
      last = std::move(next);
    }
    // Reached only when no two neighbouring pictures matched. The newest one is returned rather
    // than failing here, and the caller's comparison decides the test.
    return last;
  };
  session.currentSnapshot = test::withSummaries(
      *session.currentSnapshot,
      [](auto& me) {
        me.trash = {test::sceneCard("t1", "TW01-010"), test::sceneCard("t2", "TW01-010"),
                    test::sceneCard("t3", "TW01-010")};
      },
      [](auto&) {});
  session.changed();
  presenter.setInputs(withViewer(), {}, "blue", "crimson");
  ASSERT_TRUE(presenter.trashViewer()->shown());
  auto table = showEndTurnTable();
  // showEndTurnTable has just built the table with the viewer closed, so it is opened again before
  // the board's picture is looked up.
  presenter.setInputs(withViewer(), {}, "blue", "crimson");
  auto* picture = table->find<SceneSourcePicture>("game-scene-board-picture-opponent");
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(picture->isVisible());
  const QImage before = settled(*table);

  // The first edit, for the viewer's own side, does nothing; the second empties the opponent's
  // Characters. The trash in the open viewer stays as it was, so a difference between the two
  // pictures must come from the board beneath.
  auto snapshot = test::withSummaries(
      *session.currentSnapshot, [](auto&) {}, [](auto& them) { them.characters = {}; });
  snapshot.serverActionSequence += 1;
  session.currentSnapshot = snapshot;
  session.changed();
  presenter.setInputs(withViewer(), {}, "blue", "crimson");
  const QImage after = settled(*table);
  EXPECT_NE(after, before) << "the opponent's Characters left their board";

  // A second window on the same presenter, opened after the change, gives the picture to compare
  // with. A board picture left over from before the change would make the first window differ from
  // it.
  auto fresh = showEndTurnTable();
  presenter.setInputs(withViewer(), {}, "blue", "crimson");
  EXPECT_EQ(settled(*fresh), after);

  presenter.setInputs(inputs(), {}, "blue", "crimson");
  EXPECT_FALSE(fresh->find<SceneSourcePicture>("game-scene-board-picture-opponent")->isVisible())
      << "a closed viewer leaves the live boards";
}

// The cases put the same ranked result in the snapshot, in the replay's context or in neither. The
// match is finished and won by the viewer each time, so only where the result comes from, and
// whether a replay may show it, changes the card.
TEST_F(SceneTablePresenterTest, TheResultCardShowsTheRankedResultOfTheMatchItStandsFor) {
  protocol::OnlineRankedGameResult ranked;
  // The opponent's entry stands first on purpose of the check: taking the first entry would give
  // 8,800, while looking up the viewer's id gives 15,200 and a change of 15,200 - 15,000 = +200.
  ranked.ratingChanges = {{.playerId = "them", .bountyBefore = 9000, .bountyAfter = 8800},
                          {.playerId = "me", .bountyBefore = 15000, .bountyAfter = 15200}};
  struct Case {
    const char* name;
    std::optional<ReplaySceneContext> replay;
    bool rankedInSnapshot;
    bool shown;
    QString bounty;
  };
  for (const auto& c : {Case{"live ranked match", std::nullopt, true, true, "15,200 Pennicks"},
                        Case{"live unranked match", std::nullopt, false, true, ""},
                        Case{"replay of the match just played",
                             ReplaySceneContext{.showsMatchResult = true, .matchRankedResult = ranked}, false, true,
                             "15,200 Pennicks"},
                        Case{"any other replay", ReplaySceneContext{}, true, false, ""}}) {
    auto snapshot = *session.currentSnapshot;
    snapshot.view.status = engine::GameStatus::finished;
    snapshot.view.winnerPlayerId = "me";
    // Both places are written on each round, empty ones included, so a ranked result or a replay
    // from the case before cannot carry over into the next.
    snapshot.rankedResult = c.rankedInSnapshot ? std::optional(ranked) : std::nullopt;
    snapshot.serverActionSequence += 1;
    session.currentSnapshot = snapshot;
    session.replay = c.replay;
    session.changed();
    presenter.setInputs(inputs(), {}, "blue", "crimson");
    const auto* overlays = qobject_cast<SceneStatusOverlays*>(presenter.statusOverlays());
    ASSERT_NE(overlays, nullptr);
    EXPECT_EQ(overlays->resultShown(), c.shown) << c.name;
    EXPECT_EQ(layerKeys().contains("game-scene-game-over-result"), c.shown) << c.name;
    EXPECT_EQ(overlays->resultText(), c.shown ? "You Win" : "") << c.name;
    EXPECT_EQ(overlays->bountyText(), c.bounty) << c.name;
    // Without a bounty the change line must be empty too, so an unranked match shows its "You Win"
    // with no numbers under it.
    EXPECT_EQ(overlays->bountyChangeText(), c.bounty.isEmpty() ? "" : "15,000 \u2192 15,200 (+200)") << c.name;
  }
}

TEST_F(SceneTablePresenterTest, TheDropGeometryOfEveryBuildReachesTheScreen) {
  int received = 0;
  // The handler is in place before the first build, so it hears that one too: one call for
  // setInputs and one for the new height make the two expected below.
  presenter.setDropGeometryHandler([&](const SceneDropGeometry& geometry) {
    ++received;
    EXPECT_GT(geometry.ownBoardRect.width(), 0);
  });
  presenter.setInputs(inputs(), {}, "blue", "blue");
  presenter.setAvailableHeight(700);
  EXPECT_EQ(received, 2);
}

TEST_F(SceneTablePresenterTest, TapsFromTheViewAreRoutedWithTheBuildsValues) {
  std::vector<std::string> calls;
  SceneTableHandlers handlers;
  // The player and the index arrive already worked out: the tap's first argument picks the side,
  // here true for "them", and the index is the number after the colon of the key.
  handlers.onSelectTrainingLife = [&](const std::string& player, std::int64_t index) {
    calls.push_back(player + ":" + std::to_string(index));
  };
  handlers.onHandCardTap = [&](const std::string& id, const std::optional<SceneRect>&) { calls.push_back(id); };
  presenter.setInputs(inputs(), handlers, "blue", "blue");
  presenter.lifeTap(true, QStringLiteral("__training-life:3"));
  // "x" is no number, so this tap must end without a call. Three taps therefore leave two entries
  // in the list.
  presenter.lifeTap(false, QStringLiteral("__training-life:x"));
  presenter.handCardTap(QStringLiteral("h9"));
  EXPECT_EQ(calls, (std::vector<std::string>{"them:3", "h9"}));
}

// A back of the training opponent's hidden hand asks to see it: only with the training
// tools open, over the online client, and while no such request already waits.
TEST_F(SceneTablePresenterTest, TheOpponentsHandBacksAskToSeeATrainingHandOnlyWhileItCanBeAskedFor) {
  struct Case {
    const char* name;
    bool toolsActive, onlineClient, requestAwaited, asks;
  };
  int requests = 0;
  SceneTableHandlers handlers;
  handlers.onRequestTrainingOpponentHandView = [&] { ++requests; };
  for (const Case& c : {Case{"tools open online", true, true, false, true},
                        Case{"tools closed", false, true, false, false},
                        Case{"not the online client", true, false, false, false},
                        Case{"a request waits", true, true, true, false}}) {
    auto table = inputs();
    table.trainingToolsActive = c.toolsActive;
    table.sessionIsOnlineClient = c.onlineClient;
    table.trainingHandViewRequestAwaited = c.requestAwaited;
    presenter.setInputs(table, handlers, "blue", "blue");
    // The counter runs on through the cases, so each is judged by its own difference: the first
    // goes from 0 to 1, and the later ones must stay at 1.
    const int before = requests;
    // The tap is sent even where backTapEnabled() is false. This shows that the strip itself
    // refuses it, and does not rely on the view to hold it back.
    presenter.opponentHandStrip()->backTap();
    EXPECT_EQ(presenter.opponentHandStrip()->backTapEnabled(), c.asks) << c.name;
    EXPECT_EQ(requests - before, c.asks ? 1 : 0) << c.name;
  }
}

// A new controller (the other seat of a local match taking over) brings a dock of its own, and
// the views follow it at once, whatever address the new dock has.
TEST_F(SceneTablePresenterTest, AnotherControllerHandsTheViewsItsOwnDock) {
  auto tableScene = showEndTurnTable();
  auto& scene = *tableScene;
  // A dock button drawn and shown, anywhere in the window.
  const std::function<bool(QQuickItem*)> buttonShownIn = [&](QQuickItem* item) {
    // A hidden item ends the search of its branch, since its children cannot be seen either. A
    // button that still exists in a hidden dock thus does not count as shown.
    if (!item->isVisible()) return false;
    if (item->objectName().startsWith(QStringLiteral("game-scene-dock-item-"))) return true;
    const auto children = item->childItems();
    return std::ranges::any_of(children, buttonShownIn);
  };
  const auto dockShown = [&] { return buttonShownIn(scene.window().contentItem()); };
  ASSERT_TRUE(test::waitUntil(dockShown));
  // Each round destroys nothing in the window and swaps only the controller. Doing it several
  // times gives a new dock the chance to land at the address of an old one, where comparing
  // addresses alone would miss the change.
  for (int swap = 0; swap < 3; ++swap) {
    QSignalSpy shown(&presenter, &SceneTablePresenter::shownChanged);
    presenter.setActionController(nullptr);
    presenter.setActionController(controller.get());
    // Taking the controller away and setting it again must each be announced, hence at least two;
    // further notifications do no harm.
    EXPECT_GE(shown.count(), 2) << "swap " << swap;
    presenter.setInputs(inputs(), {}, "blue", "crimson");
    EXPECT_TRUE(test::waitUntil(dockShown)) << "swap " << swap;
  }
}

TEST_F(SceneTablePresenterTest, AFixtureTableShowsBothBoardsAndTheDock) {
  // The dock offers what the player may do: here, end the turn.
  auto tableScene = showEndTurnTable();
  auto& scene = *tableScene;
  for (const char* key : {"game-scene-board-self", "game-scene-board-opponent", "game-scene-action-dock",
                          "game-scene-board-self-frame", "game-scene-board-opponent-frame"}) {
    ASSERT_TRUE(test::waitUntil([&] { return scene.find(key) != nullptr; })) << key;
  }
  const auto* own = scene.find("game-scene-board-self");
  const auto* other = scene.find("game-scene-board-opponent");
  const auto& fit = presenter.state()->fit;
  // Each board stands in its hit frame, its playmat where the fit puts it.
  const QRectF board = presenter.selfBoardPresenter()->board();
  EXPECT_DOUBLE_EQ(own->width(), presenter.selfBoardPresenter()->frame().width());
  // board is in the item's own coordinates, and the item is as large as the hit frame, so the
  // playmat's corner is mapped to the window before it is held against the fit.
  EXPECT_DOUBLE_EQ(own->mapToScene(board.topLeft()).x(), fit.selfBoardRect.left);
  EXPECT_DOUBLE_EQ(own->mapToScene(board.topLeft()).y(), fit.selfBoardRect.top);
  // Window coordinates grow downwards, so the greater y means that the player's own board lies
  // below the opponent's.
  EXPECT_GT(own->mapToScene({0, 0}).y(), other->mapToScene({0, 0}).y());
  EXPECT_NE(scene.find("game-scene-card-me-leader"), nullptr);
  EXPECT_NE(scene.find("game-scene-stack-self-deck"), nullptr);
  // The dock sizes itself to what it holds.
  EXPECT_TRUE(test::waitUntil([&] { return scene.find("game-scene-action-dock")->height() > 0; }));
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_table.png")));

  // The host around the table opens a card's actions over it.
  EXPECT_EQ(scene.findShown("game-scene-selected-card-actions-host"), nullptr);
  EXPECT_TRUE(presenter.selectedCardActions()->show(QStringLiteral("me-leader")));
  EXPECT_TRUE(test::waitUntil([&] { return scene.findShown("game-scene-selected-card-actions-host") != nullptr; }));
  EXPECT_EQ(presenter.cardActionsDialog()->pageKey(), "game-scene-selected-card-actions");
}

// Both trashes hold three cards; the own trash is the one a trash choice picks from.
class SceneTableChoiceViewsTest : public SceneTablePresenterTest {
 protected:
  // Each handler writes one short text that names the action and its side or card, for example
  // "order:self:t3", so a test can compare the whole course of calls in one go. The order handlers
  // note just the first id and need a list that is not empty.
  SceneTableChoiceViewsTest() {
    session.currentSnapshot = test::withSummaries(
        *session.currentSnapshot,
        [](auto& me) {
          me.trash = {test::sceneCard("t1", "TW01-010"), test::sceneCard("t2", "TW01-010"),
                      test::sceneCard("t3", "TW01-010")};
        },
        [](auto& them) {
          them.trash = {test::sceneCard("u1", "TW01-010", "them"), test::sceneCard("u2", "TW01-010", "them"),
                        test::sceneCard("u3", "TW01-010", "them")};
        });
    session.changed();
    handlers.onCloseDiscardViewer = [this] { calls.push_back("close"); };
    handlers.onToggleDiscardViewerMerged = [this](bool opponent) {
      calls.push_back(opponent ? "merge:opponent" : "merge:self");
    };
    handlers.onChangeDiscardViewerOrder = [this](bool opponent, const SceneTableIds& ids) {
      calls.push_back(std::string(opponent ? "order:opponent:" : "order:self:") + ids.front());
    };
    handlers.onSelectTrashCard = [this](const std::string& id) { calls.push_back("select:" + id); };
    handlers.onReleasePreparedHandCard = [this](const std::string& id, const std::optional<SceneRect>& rect) {
      calls.push_back("release:" + id + (rect ? ":rect" : ""));
    };
    handlers.onChangePreparedHandOrder = [this](const SceneTableIds& ids) { calls.push_back("reorder:" + ids.front()); };
  }

  // The ids of the trash viewer's tiles in the order of its model, which is the order the grid is
  // given to draw.
  [[nodiscard]] QStringList tileKeys() {
    QStringList keys;
    auto* items = presenter.trashViewer()->items();
    for (int i = 0; i < items->count(); ++i) keys << items->row(i).value("key").toString();
    return keys;
  }

  SceneTableHandlers handlers;
  std::vector<std::string> calls;
};

TEST_F(SceneTableChoiceViewsTest, TheTrashViewerShowsTheViewedSideInItsOrderAndAnswersThroughTheScreen) {
  auto in = inputs();
  presenter.setInputs(in, handlers, "blue", "blue");
  EXPECT_FALSE(presenter.trashViewer()->shown());

  // The opponent's trash in the order the screen keeps, as a reorder grid.
  in.discardViewerOpen = true;
  in.discardViewerShowsOpponent = true;
  in.opponentDiscardViewerOrder = {"u2", "u3", "u1"};
  // Both sides get an order of their own, so a viewer that took the wrong side's would show t3,
  // t2, t1 here.
  in.selfDiscardViewerOrder = {"t3", "t2", "t1"};
  presenter.setInputs(in, handlers, "blue", "blue");
  ASSERT_TRUE(presenter.trashViewer()->shown());
  EXPECT_EQ(presenter.trashViewer()->side(), "opponent");
  EXPECT_FALSE(presenter.trashViewer()->staticGrid());
  EXPECT_EQ(tileKeys(), (QStringList{"u2", "u3", "u1"}));
  presenter.trashViewer()->pressModeButton(QStringLiteral("merged"));
  presenter.trashViewer()->requestClose();
  EXPECT_EQ(calls, (std::vector<std::string>{"merge:opponent", "close"}));

  // The own trash under a choice that picks from it: a static grid whose tap answers it.
  calls.clear();
  // The choice is opened before the inputs are taken again below, so that the next build knows of
  // it. It offers t2 alone, the card tapped later.
  open(choiceIn(engine::PendingEffectChoiceZone::trash, {"t2"}));
  in = inputs();
  in.discardViewerOpen = true;
  in.selfDiscardViewerOrder = {"t3", "t2", "t1"};
  presenter.setInputs(in, handlers, "blue", "blue");
  ASSERT_TRUE(presenter.trashViewer()->shown());
  EXPECT_EQ(presenter.trashViewer()->side(), "self");
  EXPECT_TRUE(presenter.trashViewer()->staticGrid());
  EXPECT_EQ(tileKeys(), (QStringList{"t3", "t2", "t1"}));
  presenter.trashViewer()->tapItem(QStringLiteral("t2"));
  EXPECT_EQ(calls, (std::vector<std::string>{"select:t2"}));

  // The same choice does not pick from the opponent's trash.
  in.discardViewerShowsOpponent = true;
  // Nothing but the viewed side differs from the build before and the choice is still open, so the
  // grid's kind must depend on whose trash is shown.
  presenter.setInputs(in, handlers, "blue", "blue");
  EXPECT_FALSE(presenter.trashViewer()->staticGrid());
}

TEST_F(SceneTableChoiceViewsTest, ThePreparedStripTakesItsModesKeysAndHidesCardsStillInFlight) {
  auto in = inputs();
  const std::vector<SceneHandCard> hand{{.instanceId = "h1", .cardId = "TW01-010"},
                                        {.instanceId = "h2", .cardId = "TW01-010"}};
  in.preparedHandCards = hand;
  in.preparedHandMode = SceneTablePreparedMode::counter;
  presenter.setInputs(in, handlers, "blue", "blue");
  // Fetched once and used to the end: the later builds and the mask change this same strip, they
  // do not replace it.
  auto* strip = presenter.preparedStrip();
  EXPECT_EQ(strip->stripKey(), "game-scene-counter-strip");
  ASSERT_EQ(strip->tiles()->count(), 2);
  EXPECT_EQ(strip->tiles()->row(0).value("frameKey").toString(), "game-scene-counter-card-h1");
  EXPECT_FALSE(strip->tiles()->row(0).value("masked").toBool());

  // A card the motion layer still flies is masked in the strip.
  presenter.setMotionMask({.hiddenCardIds = {"h1"}});
  EXPECT_TRUE(strip->tiles()->row(0).value("masked").toBool());

  // Any other prepared mode shares the pending hand choice's strip.
  in.preparedHandMode = SceneTablePreparedMode::handTrash;
  presenter.setInputs(in, handlers, "blue", "blue");
  EXPECT_EQ(strip->stripKey(), "game-scene-pending-hand-choice-strip");
}

TEST_F(SceneTableChoiceViewsTest, AStripCardWithAnEntranceOriginComesFromItAndReportsItSpent) {
  auto in = inputs();
  in.preparedHandCards = {{.instanceId = "h1", .cardId = "TW01-010"}, {.instanceId = "h2", .cardId = "TW01-010"}};
  in.preparedHandMode = SceneTablePreparedMode::counter;
  std::vector<std::string> spent;
  // Only h2 has an entrance. Its ordinal 7 becomes the tile's motionId "7", while h1 keeps an
  // empty one and has no start to come from.
  presenter.setLaneMotion(
      {.stripEntrances = {{"h2", {.zone = "hand", .sourceRect = SceneRect::fromLTWH(40, 700, 99, 138), .ordinal = 7}}},
       .stripEntrancesSpent = [&spent](const std::vector<std::string>& ids) {
         spent.insert(spent.end(), ids.begin(), ids.end());
       }});
  presenter.setInputs(in, handlers, "blue", "blue");
  auto* strip = presenter.preparedStrip();
  ASSERT_EQ(strip->tiles()->count(), 2);
  EXPECT_EQ(strip->tiles()->row(0).value("motionId").toString(), "");
  const auto entering = strip->tiles()->row(1);
  EXPECT_EQ(entering.value("motionId").toString(), "7");
  // From the origin, in the strip's own coordinates.
  const auto lane = presenter.state()->fit.revealedCardsRect;
  // The origin is given in table coordinates and the strip draws from its own corner, so the
  // lane's corner is taken off. With a lane starting at x = 100, the origin at 40 would become
  // -60, a start left of the strip.
  EXPECT_DOUBLE_EQ(entering.value("fromX").toDouble(), 40 - lane.left);
  EXPECT_DOUBLE_EQ(entering.value("fromY").toDouble(), 700 - lane.top);
  // h1 had no entrance, so its report is dropped and only h2 ends up in the list.
  strip->originConsumed(QStringLiteral("h1"));
  strip->originConsumed(QStringLiteral("h2"));
  EXPECT_EQ(spent, (std::vector<std::string>{"h2"}));
}

TEST_F(SceneTablePresenterTest, OwnLaneCardsStartFromTheirLaneOriginsAndOnlyThoseReportThemUsed) {
  std::vector<std::string> used;
  SceneTablePointerRoutes routes;
  routes.laneMotionOriginsConsumed = [&used](const std::vector<std::string>& ids) {
    used.insert(used.end(), ids.begin(), ids.end());
  };
  presenter.setPointerRoutes(routes);
  const auto from = SceneRect::fromLTWH(310, 520, 99, 138);
  // Two origins belong to the player's own board, a card and a DON, and one to the opponent's card
  // o1, which must be left without a motion.
  presenter.setLaneMotion({.laneOrigins = {{"c1", {.zone = "board", .sourceRect = from, .ordinal = 3}},
                                           {"me:don:2", {.zone = "costDon", .sourceRect = from, .ordinal = 4}},
                                           {"o1", {.zone = "board", .sourceRect = from, .ordinal = 5}}}});
  presenter.setInputs(inputs(), {}, "blue", "blue");

  const auto rowOf = [](SceneKeyedListModel* rows, const QString& key) {
    for (int i = 0; i < rows->count(); ++i) {
      if (rows->row(i).value("key").toString() == key) return rows->row(i);
    }
    // A missing key gives an empty map, which the assertion below catches; otherwise its absent
    // motionId would read as an empty text and pass for a card without motion.
    return QVariantMap{};
  };
  auto* self = presenter.selfBoardPresenter();
  const auto board = presenter.state()->fit.selfBoardRect;
  struct Case {
    SceneKeyedListModel* rows;
    QString key;
    QString motionId;
  };
  // c2 and me:don:1 have no origin at all, whereas o1 has one but lies on the opponent's board.
  // Both kinds must end with an empty motionId.
  for (const auto& [rows, key, motionId] : {Case{self->cardLayer()->cards(), "c1", "3"},
                                           Case{self->cardLayer()->cards(), "c2", ""},
                                           Case{self->costDonLayer()->dons(), "me:don:2", "4"},
                                           Case{self->costDonLayer()->dons(), "me:don:1", ""},
                                           Case{presenter.opponentBoardPresenter()->cardLayer()->cards(), "o1", ""}}) {
    const auto row = rowOf(rows, key);
    ASSERT_FALSE(row.isEmpty()) << key.toStdString();
    EXPECT_EQ(row.value("motionId").toString(), motionId) << key.toStdString();
    if (motionId.isEmpty()) continue;
    // From the origin, in the board's own coordinates.
    EXPECT_DOUBLE_EQ(row.value("fromX").toDouble(), from.left - board.left) << key.toStdString();
    EXPECT_DOUBLE_EQ(row.value("fromY").toDouble(), from.top - board.top) << key.toStdString();
  }

  // Only a start taken from an origin is reported; the hand strip passes its own on.
  self->cardLayer()->originConsumed(QStringLiteral("c2"));
  self->costDonLayer()->originConsumed(QStringLiteral("me:don:1"));
  EXPECT_TRUE(used.empty());
  self->cardLayer()->originConsumed(QStringLiteral("c1"));
  self->costDonLayer()->originConsumed(QStringLiteral("me:don:2"));
  presenter.playerHandStrip()->originConsumed(QStringLiteral("h1"));
  EXPECT_EQ(used, (std::vector<std::string>{"c1", "me:don:2", "h1"}));
}

// The table rebuilds on every pointer move: a build that shows nothing new must leave every
// binding of the views alone, while what reads the build itself still hears of it.
TEST_F(SceneTablePresenterTest, ARebuildThatShowsNothingNewNotifiesOnlyWhatReadsTheBuild) {
  // This build is made before the spies exist, so the counts below start from a table that is
  // already shown.
  presenter.setInputs(inputs(), {}, "blue", "crimson");
  auto* self = presenter.selfBoardPresenter();
  QSignalSpy built(&presenter, &SceneTablePresenter::changed);
  QSignalSpy shown(&presenter, &SceneTablePresenter::shownChanged);
  QSignalSpy board(self, &ScenePlaymatBoardPresenter::changed);
  QSignalSpy cards(self->cardLayer(), &SceneBoardCardLayerModel::inputChanged);
  QSignalSpy dons(self->costDonLayer(), &SceneCostDonLayerModel::inputChanged);
  QSignalSpy hand(presenter.playerHandStrip(), &ScenePlayerHandStripModel::inputChanged);
  QSignalSpy opponentHand(presenter.opponentHandStrip(), &SceneOpponentHandStripModel::inputChanged);
  QSignalSpy trash(presenter.trashViewer(), &SceneTrashViewer::changed);
  const std::vector<QSignalSpy*> views{&shown, &board, &cards, &dons, &hand, &opponentHand, &trash};

  presenter.setInputs(inputs(), {}, "blue", "crimson");
  EXPECT_EQ(built.count(), 1);
  // The equal inputs still made a build, counted once above, but none of the seven view signals
  // may follow from it.
  for (const auto* spy : views) EXPECT_EQ(spy->count(), 0) << spy->signal().toStdString();

  // A narrower table moves the boards: the table and the board hear it once.
  presenter.setAvailableWidth(1200);
  EXPECT_EQ(built.count(), 2);
  for (const auto* spy : {&shown, &board}) EXPECT_EQ(spy->count(), 1) << spy->signal().toStdString();
  const QRectF frame = self->frame();
  EXPECT_LT(frame.width(), 1200);

  // Values the view reads change with the notification: another playmat is announced.
  presenter.setInputs(inputs(), {}, "green", "crimson");
  // The counts add up over the test: one from the narrower table and one from the new playmat.
  EXPECT_EQ(shown.count(), 2);
  EXPECT_EQ(board.count(), 2);
  EXPECT_EQ(self->playmatId(), "green");
  EXPECT_EQ(presenter.selfPlaymatId(), "green");
}

// The presenter is declared before the scene, so it outlives the window that points to it. Both
// seats use the same leader id, and a single entry in cardsById serves them both.
TEST(SceneRoomTablePresenterTest, AFixtureRoomTableShowsBothLeadersAndTheDock) {
  SceneRoomTablePresenter presenter;
  protocol::OnlineRoomView room;
  room.hostPlayerId = "me";
  // Marks the room as closed, which the list of expected items relies on through
  // "game-scene-room-closed".
  room.closed = true;
  for (const char* id : {"me", "them"}) {
    protocol::OnlineRoomPlayerView player;
    player.playerId = id;
    player.leaderId = "TW01-001";
    player.deckCount = 50;
    player.donDeckCount = 10;
    room.players.push_back(player);
  }
  presenter.setRoom({.room = room,
                     .playerId = "me",
                     .cardsById = {{"TW01-001", test::sceneCharacter("TW01-001", "Captain")}},
                     .selfPlaymat = "blue",
                     .opponentPlaymat = "crimson"});
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
SceneRoomTable { }
)",
                         {1600, 900}, {{"presenter", QVariant::fromValue(&presenter)}});
  for (const char* key : {"game-scene-board-self", "game-scene-board-opponent", "game-scene-action-dock",
                          "game-scene-room-self-leader", "game-scene-room-opponent-don-deck",
                          "game-scene-room-stack-self-deck", "game-scene-room-closed"}) {
    ASSERT_TRUE(test::waitUntil([&] { return scene.find(key) != nullptr; })) << key;
  }
  EXPECT_GT(scene.find("game-scene-action-dock")->height(), 0);
  QTest::qWait(200);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), QStringLiteral("scene_room_table.png")));
}

}  // namespace scene_table_presenter_test
}  // namespace zelk::online::game_scene::views
