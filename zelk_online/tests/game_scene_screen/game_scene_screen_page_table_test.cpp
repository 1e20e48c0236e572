/*
 * Plays local two-seat matches on the real page in a QML window and checks how the table answers
 * hovering, clicking and dragging. The fixture opens a match, and a test then moves it on with
 * legal action hints, sent through the shown seat's controller, until the position it needs is
 * reached. From there most input is mouse events aimed at items found by object name, and results
 * are read from the view model, the screen state or the presenters. Page, model and animations
 * settle at different times, so nearly every step polls for its result before the next one relies
 * on it.
 */
#include <algorithm>
#include <functional>

#include "game_scene/screen/game_scene_screen_page.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>

#include "game_scene/motion/motion_quick_placement.h"
#include "game_scene/screen/game_scene_screen_launcher.h"
#include "game_scene/views/scene_frame_clock.h"
#include "game_scene/views/scene_table_presenter.h"
#include "game_scene/views/scene_table_state.h"
#include "support/memory_preferences_store.h"
#include "settings/ui_preferences_controller.h"
#include "support/fake_update_coordinator_parts.h"
#include "support/drawn_cards.h"
#include "support/game_scene_periphery_fakes.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/scene_choice_cards.h"
#include "support/scene_fixtures.h"
#include "support/screenshots.h"
#include "support/wait.h"
#include "updates/update_coordinator.h"

namespace zelk::online::game_scene {
namespace game_scene_screen_page_table_test {

// The stack's black first item counts as depth 1, so the game page makes it 2. `updates` is a
// required property: the scene has to supply it when it loads this text.
const QByteArray navigation = R"(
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

using Hint = engine::GameActionHint;

// A local match of plain cards played on the production page with the mouse: Ada, the first
// player, and Bo each play fifty copies of one Character without abilities.
class GameSceneTablePointerTest : public ::testing::Test {
 protected:
  // The ASSERTs inside `openMatch` only return from `openMatch` itself; this wrapper turns such a
  // failure into a fatal one of `SetUp`, and the test body is then not run.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(openMatch()); }

  // Ada's deck is fifty copies of `adaCard` made from the plain body; the catalogue knows
  // every card the decks hold, so their previews show.
  void openMatch(const std::function<engine::CardDefinition(const engine::CardDefinition&)>& adaCard = {},
                 bool training = false) {
    // One match per fixture: a second call changes nothing, so a test with its own deck must make
    // the first call.
    if (page) return;
    const auto adaLeader = test::plainLeader("PLAIN-L-Ada", "Ada Captain", test::poolCard("TW01-004").colors);
    // The body is picked to suit Ada's Leader, and Bo's Leader is then built with the body's
    // colours, so the same card can fill both decks.
    const auto* body = test::plainBody(adaLeader);
    ASSERT_NE(body, nullptr);
    const auto ada = adaCard ? adaCard(*body) : *body;
    // Without `adaCard`, `ada` is a copy of the body and both entries carry the same id.
    TidewakeCardsById cards{{body->id, test::sceneCharacter(body->id, body->name)},
                            {ada.id, test::sceneCharacter(ada.id, ada.name)}};
    auto owned = std::make_unique<battle::LocalSelfGameSession>(
        QtEventLoopScheduler::instance(), test::singleCardDeck("Ada", adaLeader, ada),
        test::singleCardDeck("Bo", test::plainLeader("PLAIN-L-Bo", "Bo Captain", body->colors), *body), "crimson",
        training);
    // Taken before ownership moves into the page's opener. The tests keep reading the match
    // through this pointer, and the fixture must not delete it.
    session = owned.get();
    page = openGameSceneScreen(scene.root(), *session, {.cardsById = std::move(cards), .safetyService = &safety},
                               std::move(owned));
    ASSERT_NE(page, nullptr);
    // Depth 2 is the first item plus the game page. The choice of who goes first can be clicked
    // only after that, and the match page form follows the choice.
    ASSERT_TRUE(test::waitUntil([&] { return scene.find("navigation-stack")->property("depth").toInt() == 2; }));
    ASSERT_TRUE(clickOn("game-scene-choose-first"));
    ASSERT_TRUE(test::waitUntil([&] { return page->pageForm() == "localTwoSeatHost"; }));
  }

  // Goes through `shownScreen()` at every call, since the shown seat changes during a local match.
  // The shared pointer keeps one snapshot alive while a caller reads from it; a later call may
  // return a newer one.
  std::shared_ptr<const SceneViewModel> model() { return page->shownScreen().controller()->viewModel(); }

  static std::optional<Hint> hintOf(const SceneViewModel& shown, engine::GameActionType type,
                                    const std::function<bool(const Hint&)>& wanted = {}) {
    // The first hint that fits wins, in the order of `legalActions`. An empty `wanted` accepts any
    // hint of the type, and no result means that the shown seat may not take such an action now.
    for (const auto& hint : shown.legalActions) {
      if (hint.type == type && (!wanted || wanted(hint))) return hint;
    }
    return std::nullopt;
  }

  // Moves the match on through the shown seat's controller until `reached` holds.
  void advanceUntil(const std::function<bool(const SceneViewModel&)>& reached,
                    const std::function<std::optional<Hint>(const SceneViewModel&)>& choose = {}) {
    using engine::GameActionType;
    // The limit turns a goal that is never reached into a failure instead of an endless loop. The
    // goal is tested before acting, so nothing is sent if it already holds.
    for (int step = 0; step < 80; ++step) {
      const auto shown = model();
      ASSERT_TRUE(shown);
      if (reached(*shown)) return;
      // `choose` goes first, and returning nothing hands the step to the defaults below. Their
      // order matters: a running combat is moved on before the phase, and the turn is ended when
      // none of the others is legal.
      std::optional<Hint> next = choose ? choose(*shown) : std::nullopt;
      for (const auto type : {GameActionType::keepOpeningHand, GameActionType::advanceCombat,
                              GameActionType::advancePhase, GameActionType::endTurn}) {
        if (!next) next = hintOf(*shown, type);
      }
      ASSERT_TRUE(next.has_value()) << "no way on at step " << step;
      // Read before the submit. Read afterwards, it could already include the action, and the wait
      // for a higher number would run out.
      const auto sequence = session->sequence();
      ASSERT_FALSE(page->shownScreen().controller()->submitHint(*next).empty());
      ASSERT_TRUE(test::waitUntil([&] { return session->sequence() > sequence; }));
    }
    FAIL() << "the match did not get there";
  }

  // The shown player's main phase of a turn of theirs from `turn` on.
  static std::function<bool(const SceneViewModel&)> ownMainPhase(int turn) {
    // `turn` is captured by value because the predicate outlives this call. The viewer is
    // whichever seat is shown, so this can hold on Bo's turn too: a test that needs Ada must also
    // compare `viewerPlayerId`.
    return [turn](const SceneViewModel& shown) {
      return shown.activePlayerId == shown.viewerPlayerId && shown.turnNumber >= turn && !shown.combat &&
             shown.phase == engine::GamePhase::main && shown.pendingEffectChoice() == nullptr;
    };
  }

  QQuickItem* shownItem(const QString& key) {
    QQuickItem* item = nullptr;
    // Being found is not enough: an item without a size has no usable centre, and during a page
    // transition its place may still change before the click. `item` is set on every poll, so
    // after a timeout the caller gets the last lookup, which is null if the key was not shown.
    test::waitUntil([&] {
      item = scene.findShown(key);
      return item != nullptr && item->width() > 0 && !scene.find("navigation-stack")->property("busy").toBool();
    });
    return item;
  }

  QPoint centreOf(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); }

  // True means that the item was found and the click was sent, not that the click had an effect;
  // callers check the effect themselves.
  bool clickOn(const QString& key) {
    QQuickItem* item = shownItem(key);
    if (item == nullptr) return false;
    const QPoint point = centreOf(item);
    // The pointer arrives first and rests for 100 ms, so hover handling has run before the button
    // goes down.
    QTest::mouseMove(&scene.window(), point);
    QTest::qWait(100);
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, point);
    return true;
  }

  // How far the card frame of that key draws its card from its place now.
  QPointF liftOf(const QString& key) {
    // A missing card or pointer area reads as no offset, just like a card at rest. A test that
    // expects no lift should therefore first make sure that the card is there. A negative y is a
    // lift, as y grows downwards.
    QQuickItem* card = scene.findShown(key);
    if (card == nullptr) return {};
    auto* area = card->property("pointerArea").value<QQuickItem*>();
    return area != nullptr ? area->property("liftOffset").toPointF() : QPointF();
  }

  // A press, a drag in small steps and a release, as a hand would do it.
  void dragBy(QPoint from, QPoint to) {
    QTest::mouseMove(&scene.window(), from);
    QTest::qWait(200);
    QTest::mousePress(&scene.window(), Qt::LeftButton, {}, from);
    // Multiplying before dividing makes the last step land exactly on `to`. For a drag of 120
    // pixels, step 1 is 120 / 14, rounded to 9, and step 14 is 1680 / 14 = 120; adding up rounded
    // steps of 9 would end at 126.
    for (int i = 1; i <= 14; ++i) {
      QTest::qWait(16);
      QTest::mouseMove(&scene.window(), from + (to - from) * i / 14);
    }
    QTest::qWait(50);
    QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, to);
  }

  // The shown hand strip's tiles, in drawing order.
  QStringList handTiles() {
    QStringList ids;
    auto* strip = page->tablePresenter()->playerHandStrip();
    for (int i = 0; i < strip->tiles()->count(); ++i) ids << strip->tiles()->row(i).value("instanceId").toString();
    return ids;
  }

  static QStringList textsOf(const std::vector<std::string>& ids) {
    QStringList out;
    for (const auto& id : ids) out << QString::fromStdString(id);
    return out;
  }

  // The shown descendant of `root` whose key starts with `prefix`.
  static QQuickItem* shownDescendant(QQuickItem* root, const QString& prefix) {
    // A hidden item rules out its whole subtree. A visible child without width is not returned
    // itself, but its own children are still searched. The search goes depth first, so a match
    // deep in an early child comes before a later sibling.
    if (root == nullptr || !root->isVisible()) return nullptr;
    for (QQuickItem* child : root->childItems()) {
      if (!child->isVisible()) continue;
      if (child->objectName().startsWith(prefix) && child->width() > 0) return child;
      if (QQuickItem* found = shownDescendant(child, prefix)) return found;
    }
    return nullptr;
  }

  QStringList dockTexts() {
    QStringList texts;
    if (auto* dock = page->tablePresenter()->actionDock()) {
      for (int i = 0; i < dock->items()->count(); ++i) {
        const auto row = dock->items()->row(i);
        // Status rows carry their words in `text`, the other rows in `label`.
        texts << (row.value("kind").toString() == "status" ? row.value("text") : row.value("label")).toString();
      }
    }
    return texts;
  }

  // Presses the dock button of that label once the dock shows it.
  bool pressDock(const QString& label) {
    // The label is only what the player reads; the item is found by the row's key. `key` outlives
    // a single poll, and the wait goes on until the item for that row is shown as well.
    QString key;
    test::waitUntil([&] {
      auto* dock = page->tablePresenter()->actionDock();
      if (dock == nullptr) return false;
      for (int i = 0; i < dock->items()->count(); ++i) {
        const auto row = dock->items()->row(i);
        if (row.value("label").toString() == label) key = "game-scene-dock-item-" + row.value("key").toString();
      }
      return !key.isEmpty() && scene.findShown(key) != nullptr;
    });
    return !key.isEmpty() && clickOn(key);
  }

  void screenshot(const QString& name) {
    // Gives running animations time to finish, so the picture shows the table at rest.
    QTest::qWait(300);
    EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), name));
  }

  // The order of these members matters. The coordinator is built from the client, backend and
  // scheduler above it, and the scene receives a pointer to the coordinator. Destruction runs in
  // reverse, so the scene goes before what its QML uses.
  test::FakeSceneSafety safety;
  std::shared_ptr<settings::MemoryPreferencesStore> preferenceStore = std::make_shared<settings::MemoryPreferencesStore>();
  settings::UiPreferencesController preferences{preferenceStore};
  test::FakeUpdateCoordinatorClient updateClient;
  test::FakeUpdateBackend updateBackend;
  test::ManualScheduler updateScheduler;
  UpdateCoordinator coordinator{&updateClient, true, updateBackend.service(), updateBackend.options(updateScheduler)};
  test::QuickScene scene{navigation, {1280, 800}, {{"updates", QVariant::fromValue(&coordinator)}}};
  battle::LocalSelfGameSession* session = nullptr;
  // Becomes null by itself when the page is deleted, whereas `session` above is a plain pointer
  // and does not.
  QPointer<GameSceneScreenPage> page;
};

TEST_F(GameSceneTablePointerTest, AHoveredCardLiftsDropsWhilePressedAndLiftsAgainAfterRelease) {
  // A Leader that may attack, so that a click selects it.
  ASSERT_NO_FATAL_FAILURE(advanceUntil([](const SceneViewModel& shown) {
    return ownMainPhase(2)(shown) && hintOf(shown, engine::GameActionType::declareAttack).has_value();
  }));
  const std::string leader = model()->self.leader.instanceId;
  const QString key = QString::fromStdString("game-scene-card-" + leader);
  QQuickItem* card = shownItem(key);
  ASSERT_NE(card, nullptr);
  // The starting point for the hover check: without it, a card that was already lifted would pass
  // the wait below.
  EXPECT_EQ(liftOf(key), QPointF());

  const QPoint point = centreOf(card);
  QTest::mouseMove(&scene.window(), point);
  ASSERT_TRUE(test::waitUntil([&] { return liftOf(key).y() < 0; })) << "no lift on hover";
  screenshot(QStringLiteral("game_scene_table_hover_lift.png"));
  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, point);
  EXPECT_TRUE(test::waitUntil([&] { return liftOf(key) == QPointF(); })) << "no drop on press";
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {}, point);
  EXPECT_TRUE(test::waitUntil([&] { return liftOf(key).y() < 0; })) << "no lift after release";
  // The click selected the Leader rather than only hovering it.
  EXPECT_TRUE(test::waitUntil([&] {
    return page->shownScreen().controller()->selection().selectedOwnBoardInstanceId == leader;
  }));

  // A hand card the pointer rests on is drawn above its neighbours while they do not overlap;
  // over an overlapping hand it keeps its place, so it never covers its right-hand neighbour.
  const auto shown = model();
  ASSERT_GE(shown->self.hand.size(), 2U);
  const QStringList before = handTiles();
  const QString first = before.front();
  auto* tiles = page->tablePresenter()->playerHandStrip()->tiles();
  const auto rowOf = [&](const QString& id) {
    for (int i = 0; i < tiles->count(); ++i) {
      if (tiles->row(i).value("instanceId").toString() == id) return tiles->row(i);
    }
    return QVariantMap();
  };
  const QVariantMap left = rowOf(before.at(0));
  // The cards overlap when the second starts before the first ends. With the first at x 0 and 100
  // wide, a second at 80 overlaps and one at 100 does not. The window size and the hand size
  // decide which case runs, so both are covered below.
  const bool overlapping = rowOf(before.at(1)).value("x").toDouble() < left.value("x").toDouble() + left.value("width").toDouble();
  QQuickItem* handCard = shownItem("game-scene-hand-" + first);
  ASSERT_NE(handCard, nullptr);
  // A fifth of the way in, because in an overlapping hand the right part of the first card lies
  // under its neighbour.
  QTest::mouseMove(&scene.window(), handCard->mapToScene(QPointF(handCard->width() * 0.2, handCard->height() / 2)).toPoint());
  // Proves that the hover arrived. Without it, the unchanged order expected from an overlapping
  // hand would also hold if the pointer had missed the card.
  ASSERT_TRUE(test::waitUntil([&] { return page->shownScreen().state().hoveredCardId == first.toStdString(); }));
  QTest::qWait(100);
  if (overlapping) {
    EXPECT_EQ(handTiles(), before);
  } else {
    // Tiles are drawn in row order, so the last one lies on top.
    EXPECT_TRUE(test::waitUntil([&] { return !handTiles().isEmpty() && handTiles().last() == first; }))
        << handTiles().join(",").toStdString();
  }
}

TEST_F(GameSceneTablePointerTest, DraggingTheLeaderOntoTheOpposingLeaderDeclaresTheAttack) {
  ASSERT_NO_FATAL_FAILURE(advanceUntil([](const SceneViewModel& shown) {
    return ownMainPhase(2)(shown) && hintOf(shown, engine::GameActionType::declareAttack).has_value();
  }));
  const std::string attacker = model()->self.leader.instanceId;
  const std::string target = model()->opponent.leader.instanceId;
  QQuickItem* from = shownItem(QString::fromStdString("game-scene-card-" + attacker));
  QQuickItem* to = shownItem(QString::fromStdString("game-scene-card-" + target));
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  // Lets the cards come to rest first: both centres are measured once, just before the drag, and
  // are not corrected on the way.
  QTest::qWait(300);
  dragBy(centreOf(from), centreOf(to));
  ASSERT_TRUE(test::waitUntil([&] { return model()->combat.has_value(); })) << "the drag declared no attack";
  EXPECT_EQ(model()->combat->attackerInstanceId, attacker);
  EXPECT_TRUE(model()->combat->targetIsLeader);
  screenshot(QStringLiteral("game_scene_table_drag_attack.png"));
}

// The page draws no reveal or bottom panel: a vertical swipe over the table opens none, so the
// mouse's back button that follows still asks about leaving rather than closing what no one sees.
TEST_F(GameSceneTablePointerTest, AVerticalSwipeOverTheTableOpensNoUnseenPanelForTheBackButtonToClose) {
  ASSERT_NO_FATAL_FAILURE(advanceUntil(ownMainPhase(1)));
  QQuickItem* area = shownItem("game-scene-playmat-self");
  ASSERT_NE(area, nullptr);
  // The own Character area, empty on the first turn.
  const QPoint from = area->mapToScene(QPointF(area->width() * 0.6, area->height() * 0.18)).toPoint();
  // Both directions are tried from the same point: +120 moves down and -120 moves up.
  for (const int direction : {1, -1}) {
    dragBy(from, from + QPoint(0, direction * 120));
    QTest::qWait(100);
    EXPECT_FALSE(page->shownScreen().state().mobilePanelSide.has_value()) << "a swipe " << (direction > 0 ? "down" : "up");
  }
  QTest::mouseClick(&scene.window(), Qt::BackButton, {}, from);
  EXPECT_NE(shownItem("game-scene-confirmation-confirm"), nullptr) << "the back button asks about leaving the match";
}

TEST_F(GameSceneTablePointerTest, AHandCardDraggedAlongTheHandKeepsItsNewPlaceAfterTheNextDraw) {
  ASSERT_NO_FATAL_FAILURE(advanceUntil(ownMainPhase(1)));
  const std::string viewer = model()->viewerPlayerId;
  auto& state = page->shownScreen().state();
  // The order kept in the screen state can lag behind the model, so the test waits for equal sizes
  // before it takes `before` as the starting order.
  ASSERT_TRUE(test::waitUntil([&] { return state.localHandOrder.size() == model()->self.hand.size(); }));
  EXPECT_EQ(state.laneOrderMatchId, model()->matchId);
  const std::vector<std::string> before = state.localHandOrder;
  ASSERT_GE(before.size(), 3U);
  QQuickItem* first = shownItem(QString::fromStdString("game-scene-hand-" + before.front()));
  QQuickItem* last = shownItem(QString::fromStdString("game-scene-hand-" + before.back()));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  QTest::qWait(300);
  // The press is on the left part of the first card, which stays uncovered if the hand overlaps.
  // The release is at nine tenths of the last card, past its centre, so that the dragged card goes
  // behind it.
  const QPoint start = first->mapToScene(QPointF(first->width() * 0.2, first->height() / 2)).toPoint();
  const QPoint end = last->mapToScene(QPointF(last->width() * 0.9, last->height() / 2)).toPoint();
  dragBy(start, end);
  ASSERT_TRUE(test::waitUntil([&] { return !state.localHandOrder.empty() && state.localHandOrder.back() == before.front(); }))
      << textsOf(state.localHandOrder).join(",").toStdString();
  const std::vector<std::string> moved = state.localHandOrder;
  // Only the counts are compared: the pointer still rests on a card, and a hovered card may be
  // drawn last, out of hand order.
  EXPECT_EQ(handTiles().size(), static_cast<qsizetype>(moved.size()));

  // Bo's turn, then Ada's next one: her draw comes last, the rest keep her order.
  ASSERT_NO_FATAL_FAILURE(advanceUntil([&](const SceneViewModel& shown) {
    // The viewer check skips Bo's main phase, which would otherwise pass from turn 3 on while his
    // seat is shown.
    return shown.viewerPlayerId == viewer && ownMainPhase(3)(shown);
  }));
  // Fetched again, because the view went to Bo's seat and back and the shown screen may no longer
  // be the one `state` refers to.
  auto& again = page->shownScreen().state();
  ASSERT_TRUE(test::waitUntil([&] { return again.localHandOrder.size() == moved.size() + 1; }));
  // The size check above keeps this comparison in range. After a hand of five, the order must hold
  // six ids, of which the first five have to match.
  EXPECT_TRUE(std::equal(moved.begin(), moved.end(), again.localHandOrder.begin()))
      << textsOf(again.localHandOrder).join(",").toStdString();
  EXPECT_TRUE(test::waitUntil([&] {
    QStringList tiles = handTiles();
    QStringList expected = textsOf(again.localHandOrder);
    // Both lists are sorted because a hovered card may be drawn out of hand order; this checks
    // that the same cards are shown, not their sequence.
    std::sort(tiles.begin(), tiles.end());
    std::sort(expected.begin(), expected.end());
    return tiles == expected;
  }));
}

TEST_F(GameSceneTablePointerTest, ACostAreaDonDraggedAlongItsLaneTakesItsNewPlace) {
  ASSERT_NO_FATAL_FAILURE(advanceUntil([](const SceneViewModel& shown) {
    // Two cards are the least that can change places, and the wait for equal sizes below also
    // ensures that `front()` and `back()` have something to return.
    return ownMainPhase(2)(shown) && shown.self.costArea.size() >= 2;
  }));
  auto& state = page->shownScreen().state();
  ASSERT_TRUE(test::waitUntil([&] { return state.localCostDonOrder.size() == model()->self.costArea.size(); }));
  const std::vector<std::string> before = state.localCostDonOrder;
  QQuickItem* first = shownItem(QString::fromStdString("game-scene-don-" + before.front()));
  QQuickItem* last = shownItem(QString::fromStdString("game-scene-don-" + before.back()));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  QTest::qWait(300);
  // The lane's DON!! overlap, each drawn over its left-hand neighbour: the first is pressed on
  // its uncovered left edge.
  const QPoint start = first->mapToScene(QPointF(first->width() * 0.12, first->height() / 2)).toPoint();
  // The centre plus four tenths of the width is nine tenths across: on a card 60 wide, 30 + 24 =
  // 54. The drop is thus past the last card's middle.
  const QPoint end = centreOf(last) + QPoint(static_cast<int>(last->width() * 0.4), 0);
  dragBy(start, end);
  ASSERT_TRUE(test::waitUntil([&] { return state.localCostDonOrder.back() == before.front(); }))
      << textsOf(state.localCostDonOrder).join(",").toStdString();
  // The move must neither lose a card nor list one twice.
  EXPECT_EQ(state.localCostDonOrder.size(), before.size());
}

TEST_F(GameSceneTablePointerTest, TheHandCardsBesideAPlayedCardGlideIntoItsPlace) {
  ASSERT_NO_FATAL_FAILURE(advanceUntil([](const SceneViewModel& shown) {
    return ownMainPhase(1)(shown) && hintOf(shown, engine::GameActionType::playCard).has_value();
  }));
  auto& state = page->shownScreen().state();
  ASSERT_TRUE(test::waitUntil([&] { return state.localHandOrder.size() == model()->self.hand.size(); }));
  const std::vector<std::string> order = state.localHandOrder;
  ASSERT_GE(order.size(), 3U);
  // The animated position belongs to a wrapper around the card, so this climbs from the card's
  // item to the nearest placement, and gives null if there is none.
  const auto placementOf = [&](const std::string& id) -> motion::SceneAnimatedPlacement* {
    for (QQuickItem* item = scene.findShown(QString::fromStdString("game-scene-hand-" + id)); item != nullptr;
         item = item->parentItem()) {
      if (auto* placement = qobject_cast<motion::SceneAnimatedPlacement*>(item)) return placement;
    }
    return nullptr;
  };
  // The leftmost card is played; the last one moves into the room it leaves.
  auto* neighbour = placementOf(order.back());
  ASSERT_NE(neighbour, nullptr);
  QTest::qWait(300);
  const double before = neighbour->x();
  std::vector<double> drawn;
  // Cleans up on every way out, including an ASSERT that returns early. The clock is shared by the
  // whole process, so a held time would freeze later tests. The slot writes to `drawn`, which is
  // declared earlier and so is still alive when this disconnects.
  struct Listening {
    QMetaObject::Connection connection;
    ~Listening() {
      QObject::disconnect(connection);
      views::SceneFrameClock::instance().setManualNow(std::nullopt);
    }
  } listening{QObject::connect(neighbour, &motion::SceneAnimatedPlacement::drawnRectChanged, neighbour,
                               [&drawn](QRectF rect) { drawn.push_back(rect.x()); })};
  // The table's clock is held, so every frame of the glide is seen however busy the machine is.
  auto now = views::SceneFrameClock::instance().now();
  views::SceneFrameClock::instance().setManualNow(now);
  // The hint must be for the front card: playing another one could leave the observed card with a
  // different distance to travel.
  const auto play = hintOf(*model(), engine::GameActionType::playCard,
                           [&](const Hint& hint) { return hint.cardInstanceId == order.front(); });
  ASSERT_TRUE(play.has_value());
  ASSERT_FALSE(page->shownScreen().controller()->submitHint(*play).empty());
  // The target changes once the table has laid out the smaller hand. The clock is still held here,
  // so the glide is then driven by the loop below.
  ASSERT_TRUE(test::waitUntil([&] { return neighbour->targetX() != before; }));
  const double target = neighbour->targetX();
  // Thirty frames of 16 ms move the held clock on by 480 ms, by which time the glide must have
  // ended. The real wait of 20 ms gives the window time to draw each step.
  for (int frame = 0; frame < 30; ++frame) {
    now += std::chrono::milliseconds(16);
    views::SceneFrameClock::instance().setManualNow(now);
    scene.window().update();
    QTest::qWait(20);
  }
  EXPECT_DOUBLE_EQ(neighbour->x(), target);
  // Counts positions strictly between both ends, with half a pixel left out at each. Going from
  // 700 to 640, an x from above 640.5 to below 699.5 counts; a jump would leave none.
  const auto between = std::ranges::count_if(drawn, [&](double x) {
    return x > std::min(before, target) + 0.5 && x < std::max(before, target) - 0.5;
  });
  EXPECT_GE(between, 3) << "the card jumped instead of gliding";
}

// Matches of other decks: each test opens its own.
class GameSceneTableMatchTest : public GameSceneTablePointerTest {
 protected:
  // Empty on purpose: the inherited version would open the default match, and the test's own
  // `openMatch` call would then return at once with its deck ignored.
  void SetUp() override {}
};

// Trigger: draw a card.
engine::CardDefinition triggerDrawCard(const engine::CardDefinition& body) {
  // Ada's whole deck is made of this card, so whichever Life card an attack reveals has the
  // Trigger.
  engine::AbilityDefinition ability{.key = "plain-trigger-draw", .window = engine::AbilityWindow::trigger};
  ability.effects = engine::ImmutableList<engine::EffectDefinition>{
      engine::EffectDefinition({.type = engine::EffectType::drawCards, .amount = 1})};
  return test::withAbility(body, "PLAIN-TRIGGER", std::move(ability));
}

TEST_F(GameSceneTableMatchTest, ALifeTriggerShowsItsCardOnTheLifeAndSaysWhatToDecide) {
  ASSERT_NO_FATAL_FAILURE(openMatch(triggerDrawCard));
  const std::string ada = session->hostPlayerId();
  bool attacked = false;
  ASSERT_NO_FATAL_FAILURE(advanceUntil(
      [&](const SceneViewModel& shown) {
        return shown.viewerPlayerId == ada && shown.combat && shown.combat->step == engine::CombatStep::trigger;
      },
      [&](const SceneViewModel& shown) -> std::optional<Hint> {
        // Returning nothing leaves the step to the defaults, so Ada just passes her turns and Bo
        // passes until he can attack her Leader.
        if (attacked || shown.viewerPlayerId == ada) return std::nullopt;
        auto attack = hintOf(shown, engine::GameActionType::declareAttack, [](const Hint& hint) { return hint.targetIsLeader; });
        // Set only when an attack was found, so the search goes on over Bo's turns until one is
        // legal, and then stops after that one.
        attacked = attack.has_value();
        return attack;
      }));
  // The revealed Life card lies face up on top of her Life.
  auto* life = page->tablePresenter()->selfBoardPresenter()->lifeSlots();
  ASSERT_TRUE(test::waitUntil([&] {
    for (int i = 0; i < life->count(); ++i) {
      const auto row = life->row(i);
      // The top card is recognised by its `index` value, whatever its position among the rows.
      if (row.value("index").toInt() == 0) return row.value("kind").toString() == "known";
    }
    return false;
  }));
  EXPECT_TRUE(test::waitUntil([&] {
    const QStringList texts = dockTexts();
    return std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.contains("Trigger:"); });
  })) << dockTexts().join(" | ").toStdString();
  screenshot(QStringLiteral("game_scene_table_life_trigger.png"));
  const auto hand = model()->self.hand.size();
  ASSERT_TRUE(pressDock("Activate Trigger")) << dockTexts().join(" | ").toStdString();
  // Any of three signs will do, as the match may move past the trigger step before a poll sees it:
  // a larger hand, no combat, or another combat step. The hand is read from the session because
  // the view may have changed seats by then.
  EXPECT_TRUE(test::waitUntil([&] {
    return session->state().players.front().hand.size() > hand || !model()->combat ||
           model()->combat->step != engine::CombatStep::trigger;
  }));
}

TEST_F(GameSceneTablePointerTest, TheHistoryButtonOpensTheWholeLogWhoseCardMentionsPreview) {
  ASSERT_NO_FATAL_FAILURE(advanceUntil(ownMainPhase(1)));
  // Playing a card first gives the log an entry that names one.
  const auto play = hintOf(*model(), engine::GameActionType::playCard);
  ASSERT_TRUE(play.has_value());
  const auto sequence = session->sequence();
  ASSERT_FALSE(page->shownScreen().controller()->submitHint(*play).empty());
  ASSERT_TRUE(test::waitUntil([&] { return session->sequence() > sequence; }));

  ASSERT_TRUE(clickOn("game-scene-history-button"));
  QQuickItem* drawer = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    drawer = scene.findShown("game-scene-history-drawer");
    return drawer != nullptr && page->historyOpen();
  }));
  EXPECT_TRUE(page->historyDrawerPanel()->hasEntries());
  EXPECT_FALSE(page->historyDrawerPanel()->revealOnly());
  QQuickItem* mention = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    mention = shownDescendant(drawer, "game-scene-history-card-mention-");
    return mention != nullptr;
  })) << "no card mention in the history";
  // The drawer's rows settle their layout over its first frames: the pointer follows the
  // mention to where it lies, as a person's would.
  QPoint hovered;
  ASSERT_TRUE(test::waitUntil([&] {
    // Looked up again on every poll, since the rows may be rebuilt while the drawer settles and an
    // earlier item may be gone.
    mention = shownDescendant(drawer, "game-scene-history-card-mention-");
    if (mention == nullptr) return false;
    // The pointer moves only when the mention has moved, so a hover that has begun is left alone
    // while its preview appears.
    if (const QPoint at = centreOf(mention); at != hovered) {
      QTest::mouseMove(&scene.window(), at);
      hovered = at;
    }
    const auto preview = page->tablePresenter()->cardPreview().toMap();
    // The prefix tells a preview opened from the log apart from one opened by a card on the table.
    return preview.value("sceneCardId").toString().startsWith("history:");
  })) << "hovering the mention shows no preview";
  screenshot(QStringLiteral("game_scene_history_drawer.png"));
  // The side panel keeps showing only the opponent's reveals.
  EXPECT_TRUE(page->historyPanel()->revealOnly());
}

TEST_F(GameSceneTableMatchTest, TheTrainingToolsActOnTheDeckTheDonDeckAndTheLeaderPickedByClicks) {
  // The empty function keeps the plain card in Ada's deck; `true` makes it a training match.
  ASSERT_NO_FATAL_FAILURE(openMatch({}, true));
  ASSERT_NO_FATAL_FAILURE(advanceUntil(ownMainPhase(1)));
  // The switch can appear under either of two keys, so the test accepts whichever is shown.
  ASSERT_TRUE(test::waitUntil([&] {
    return scene.findShown("game-scene-training-toggle") != nullptr || scene.findShown("game-scene-solo-toggle") != nullptr;
  }));
  ASSERT_TRUE(clickOn(scene.findShown("game-scene-training-toggle") != nullptr ? "game-scene-training-toggle"
                                                                               : "game-scene-solo-toggle"));
  ASSERT_TRUE(clickOn("game-scene-training-tools-toggle"));
  ASSERT_TRUE(test::waitUntil([&] { return page->shownScreen().state().trainingToolsVisible; }));
  // The height is taken from the pile's width, not from its own height: on a pile 100 wide, the
  // click lands 60 below the top edge, however tall the item is.
  const auto topOf = [&](const QString& key) {
    QQuickItem* pile = shownItem(key);
    return pile == nullptr ? QPoint() : pile->mapToScene(QPointF(pile->width() / 2, pile->width() * 0.6)).toPoint();
  };
  const auto clickAt = [&](QPoint point) {
    QTest::mouseMove(&scene.window(), point);
    QTest::qWait(100);
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, point);
  };

  clickAt(topOf("game-scene-stack-self-deck"));
  for (const char* entry : {"draw", "observe", "shuffle"}) {
    EXPECT_NE(shownItem(QStringLiteral("game-scene-training-action-") + entry), nullptr) << entry;
  }
  // Counted after the menu is open but before the entry is clicked, so the extra card can only
  // come from the training draw.
  const auto hand = model()->self.hand.size();
  ASSERT_TRUE(clickOn("game-scene-training-action-draw"));
  EXPECT_TRUE(test::waitUntil([&] { return model()->self.hand.size() == hand + 1; }));

  clickAt(topOf("game-scene-stack-self-don-deck"));
  const auto don = model()->self.costArea.size();
  ASSERT_TRUE(clickOn("game-scene-training-action-add-don"));
  EXPECT_TRUE(test::waitUntil([&] { return model()->self.costArea.size() == don + 1; }));

  // The own Leader is active: its entry rests it, and then sets it active again; the table
  // draws it sideways and then upright.
  const QString leader = QString::fromStdString("game-scene-card-" + model()->self.leader.instanceId);
  ASSERT_TRUE(clickOn(leader));
  ASSERT_TRUE(clickOn("game-scene-training-action-rest"));
  EXPECT_TRUE(test::waitUntil([&] { return model()->self.leader.rested; }));
  // Finds the Leader's item anew at each call, so the check does not hold on to one that the table
  // has replaced.
  const auto drawn = [&] { return scene.findShown(leader); };
  EXPECT_EQ(test::settledSideways(drawn), true) << "a rested Leader is drawn sideways";
  screenshot(QStringLiteral("game_scene_training_tools.png"));
  ASSERT_TRUE(clickOn("game-scene-training-action-set-active"));
  EXPECT_TRUE(test::waitUntil([&] { return !model()->self.leader.rested; }));
  EXPECT_EQ(test::settledSideways(drawn), false) << "a Leader set active is drawn upright";
  // The entries follow the Leader's state: once it is active again, resting it is offered again.
  EXPECT_NE(shownItem("game-scene-training-action-rest"), nullptr);
  screenshot(QStringLiteral("game_scene_training_set_active.png"));
}

// The tap that switches the tools to the other seat rebuilds the strip it came from: the
// card it names must still be the one picked.
TEST_F(GameSceneTableMatchTest, TheOtherSeatsHandShowsFaceUpOnceNotHiddenAndTheTrainingToolsPickFromIt) {
  ASSERT_NO_FATAL_FAILURE(openMatch({}, true));
  ASSERT_NO_FATAL_FAILURE(advanceUntil(ownMainPhase(1)));
  const std::string opponent = model()->opponent.playerId;
  ASSERT_NE(shownItem("game-scene-opponent-hand"), nullptr);
  // The starting state: the switch clicked below has to be what turns the hand face up.
  EXPECT_FALSE(page->tablePresenter()->opponentHandVisible());

  ASSERT_TRUE(clickOn(scene.findShown("game-scene-training-toggle") != nullptr ? "game-scene-training-toggle"
                                                                               : "game-scene-solo-toggle"));
  QString hideSwitch;
  ASSERT_TRUE(test::waitUntil([&] {
    // As with the toggle, the switch has one of two keys; the one found is kept for the click.
    for (const char* key : {"game-scene-training-hide-opponent-hand", "game-scene-solo-hide-opponent-hand"}) {
      if (scene.findShown(key) != nullptr) hideSwitch = key;
    }
    return !hideSwitch.isEmpty();
  }));
  ASSERT_TRUE(clickOn(hideSwitch));
  const QString strip = QString::fromStdString("game-scene-local-visible-hand-" + opponent);
  ASSERT_NE(shownItem(strip), nullptr) << "the other seat's hand stays face down";
  EXPECT_TRUE(page->tablePresenter()->opponentHandVisible());
  EXPECT_EQ(scene.findShown("game-scene-opponent-hand"), nullptr);
  // A copy of the cards, because the snapshot returned by `model()` is let go at the end of this
  // statement, while the list is still used further down.
  const auto hand = model()->opponent.hand.vector();
  ASSERT_FALSE(hand.empty());
  EXPECT_EQ(static_cast<std::size_t>(page->tablePresenter()->localSelfHandStrip()->tiles()->count()), hand.size());

  // With the training tools open a click on one of those cards selects it for them.
  ASSERT_TRUE(clickOn("game-scene-training-tools-toggle"));
  ASSERT_TRUE(test::waitUntil([&] { return page->shownScreen().state().trainingToolsVisible; }));
  const std::string picked = hand.back().instanceId;
  ASSERT_TRUE(clickOn(QString::fromStdString("game-scene-local-visible-hand-position-" + picked)));
  EXPECT_TRUE(test::waitUntil([&] {
    const auto& selection = page->shownScreen().trainingTools().selection();
    // The zone and the complete id list are compared, so a selection that held a second card or
    // came from another zone would fail.
    return selection && selection->zone == engine::TrainingCardZone::hand &&
           selection->instanceIds() == std::vector<std::string>{picked};
  }));
  screenshot(QStringLiteral("game_scene_other_seat_hand_face_up.png"));
}

}  // namespace game_scene_screen_page_table_test
}  // namespace zelk::online::game_scene
