/*
 * Loads the real DecksScreen over a catalogue and a deck kept in memory, then clicks, drags,
 * hovers and scrolls it as a player would. SetUp gives the page callbacks that read and write the
 * fixture's own members, so a click can be checked on the items found by key, on the page's state
 * and, after a save, in the stored decks. Saves wait for the manual clock, which a test advances
 * itself, while the window's own changes are awaited in real time. The last test uses the overview
 * item alone, with picture replies it can hold back.
 */
#include <gtest/gtest.h>

#include "decks/deck_searcher_hit_chances.h"
#include "decks/deck_statistics.h"
#include "decks/decks_screen_state.h"
#include "support/catalog_test_cards.h"
#include "support/fake_card_content.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace zelk::online::decks {
namespace deck_builder_views_test {

using namespace std::chrono_literals;

// The deck builder page over a catalogue and a deck held in memory, driven
// with the pointer.
class DeckBuilderViews : public ::testing::Test {
 protected:
  // The page is built last, because the catalogue and the stored deck must be in place before it
  // asks for them. googletest calls this after the constructor, so what a subclass sets there is
  // already seen here.
  void SetUp() override {
    catalogue->push_back(test::makeCard({.category = "Leader", .id = "TW08-901", .name = "Tide Leader"}));
    // Fourteen cards, TW08-810 to TW08-823, with costs from 1 to 6 that don't rise with their
    // numbers: i = 0 gives 1 + 13 % 6 = 2, i = 1 gives 1 and i = 2 gives 6.
    for (int i = 0; i < 14; ++i)
      catalogue->push_back(test::makeCard({.id = "TW08-8" + std::to_string(10 + i),
                                           .name = "Saltwind Deckhand " + std::to_string(i + 1),
                                           .cost = std::to_string(1 + (13 - i) % 6)}));
    for (int i = 0; i < extraCards; ++i)
      catalogue->push_back(test::makeCard({.id = "TW08-7" + std::to_string(10 + i),
                                           .name = "Harbor Hand " + std::to_string(i + 1), .cost = "7"}));
    // Seven cards, 4 + 2 + 1, a total the tests count on; the leader is not among them. The
    // variable shares its name with a namespace, but cards:: below still finds the namespace,
    // since lookup before :: passes over variables.
    auto cards = DeckCardCounts{}.set("TW08-810", 4).set("TW08-811", 2).set("TW08-812", 1);
    if (withSearcher) {
      catalogue->push_back(searcherCard());
      cards = cards.set(searcherId, 4);
    }
    stored.push_back(SavedDeck("deck-1", "Tide Leader", "TW08-901", cards, std::nullopt, false, 0));
    // The futures are ready when returned, so no test waits for disk or network. The lambdas hold
    // this and are good only while the fixture lives.
    services = {
        .scheduler = &clock,
        .loadAllCards = [this] { return Future<cards::TidewakeCardList>::ready(catalogue); },
        .activeCards = [this] { return cards::TidewakeCardList(catalogue); },
        .loadDecks = [this] { return Future<std::vector<SavedDeck>>::ready(stored); },
        .saveDecks =
            [this](std::vector<SavedDeck> decks) {
              stored = decks;
              return Future<void>::ready();
            },
        .deleteDeck = [](std::string) { return Future<void>::ready(); },
        .hasPendingDecks = [] { return Future<bool>::ready(false); },
        .signedInServerDecks = [] { return std::optional<std::vector<SavedDeck>>(); },
        .attachClient = [](OnlineGameClient*) {},
        .reportError = [](const QString&) {},
        .requestSearchFocus = nullptr,
    };
    // The page picks up its services from this setting while it is being built, so it must come
    // before the scene. It is cleared straight after, so that later pages don't get this fixture's
    // callbacks.
    DecksScreenState::setServicesForTesting(&services);
    scene = std::make_unique<test::QuickScene>(R"(
import QtQuick
import ZelkOnline
DecksScreen {}
)",
                                               QSize{1400, 900});
    DecksScreenState::setServicesForTesting(nullptr);
    state = scene->root()->property("state").value<DecksScreenState*>();
    clock.runNextTurns();
    for (int i = 0; i < 4; ++i) clock.renderFrame();
  }

  static constexpr const char* searcherId = "TW08-830";
  // The effect text carries what the hit chance is worked out from: 5 cards looked at and the type
  // Saltwind Crew. The card's own type is Harbor, so its copies are not hits for its own search.
  static cards::TidewakeCardPtr searcherCard() {
    return test::makeCard(
        {.id = searcherId,
         .name = "Harbor Lookout",
         .type = "Harbor",
         .cost = "2",
         .power = "2000",
         .effect = "[On Play] Look at 5 cards from the top of your deck; reveal up to 1 {Saltwind Crew} type card "
                   "and add it to your hand. Then, place the rest at the bottom of your deck in any order."});
  }

  // Waits for a visible item with a width, since an item can be found before layout has sized it.
  // The result is null when no item has the key by the end of the wait.
  QQuickItem* shown(const QString& key) {
    QQuickItem* item = nullptr;
    test::waitUntil([&] {
      item = scene->find(key);
      return item != nullptr && item->isVisible() && item->width() > 0;
    });
    return item;
  }
  // Clicks once the item has stopped moving.
  void click(const QString& key, Qt::MouseButton button = Qt::LeftButton) {
    ASSERT_NE(shown(key), nullptr) << key.toStdString();
    QPoint last(-1, -1);
    // Two equal readings in a row, 20 ms apart, count as settled. The starting value (-1, -1) lies
    // outside the window, so the first reading of an item inside it can't pass alone.
    ASSERT_TRUE(test::waitUntil([&] {
      const QPoint centre = scene->centerOf(key);
      const bool settled = centre == last;
      last = centre;
      if (!settled) QTest::qWait(20);
      return settled;
    }));
    QTest::mouseClick(&scene->window(), button, {}, scene->centerOf(key));
    QTest::qWait(10);
  }
  QString textOf(const QString& key) { return shown(key) ? shown(key)->property("text").toString() : QString(); }
  bool badgeShown(const QString& key) {
    auto* badge = scene->find(key);
    return badge != nullptr && badge->isVisible();
  }

  // Set by the fixtures below before the page is built.
  int extraCards = 0;
  bool withSearcher = false;
  // Declared before the scene, as are the lists and services below. Members are destroyed in
  // reverse order, so the page goes away while everything its callbacks reach still exists.
  test::ManualScheduler clock;
  std::shared_ptr<std::vector<cards::TidewakeCardPtr>> catalogue = std::make_shared<std::vector<cards::TidewakeCardPtr>>();
  std::vector<SavedDeck> stored;
  DecksScreenServices services;
  std::unique_ptr<test::QuickScene> scene;
  DecksScreenState* state = nullptr;
};

// The totals run on from click to click, 7, 8, 11, 10 and 6, so a step can't be moved without
// changing the numbers after it.
TEST_F(DeckBuilderViews, PilesPoolAndStatusFollowThePointer) {
  ASSERT_NE(state, nullptr);
  ASSERT_NE(shown("deck-card-pile-TW08-901"), nullptr);
  EXPECT_NE(scene->find("deck-area-row-0"), nullptr);
  EXPECT_EQ(textOf("deck-card-count"), "7 / 50");
  EXPECT_EQ(textOf("deck-legality-state"), "Illegal");
  EXPECT_EQ(textOf("deck-save-status"), "Saved");
  // Piles badge from two copies; pool tiles from one.
  EXPECT_TRUE(badgeShown("deck-card-quantity-TW08-810"));
  EXPECT_FALSE(badgeShown("deck-card-quantity-TW08-812"));
  EXPECT_FALSE(badgeShown("deck-card-quantity-TW08-901"));
  ASSERT_NE(shown("card-pool-card-TW08-812"), nullptr);
  EXPECT_TRUE(badgeShown("card-pool-quantity-TW08-812"));
  EXPECT_FALSE(badgeShown("card-pool-quantity-TW08-813"));

  // The pool's tiles add; the piles remove one, or all with the secondary button.
  click("card-pool-card-TW08-813");
  EXPECT_EQ(state->selectedDeckTotal(), 8);
  // The save waits on the manual clock, so this status stays until the clock is advanced further
  // down.
  EXPECT_EQ(textOf("deck-save-status"), "Saving...");
  click("card-pool-card-TW08-813", Qt::RightButton);
  // The secondary button fills the card up to four copies. It had one, so the total grows by 3 to
  // 11.
  EXPECT_EQ(state->selectedDeckTotal(), 11);
  click("deck-card-pile-TW08-810");
  EXPECT_EQ(state->selectedDeckTotal(), 10);
  click("deck-card-pile-TW08-813", Qt::RightButton);
  EXPECT_EQ(state->selectedDeckTotal(), 6);
  EXPECT_TRUE(test::waitUntil([&] { return scene->find("deck-card-pile-TW08-813") == nullptr; }));
  // The leader stays while the deck has other cards.
  click("deck-card-pile-TW08-901");
  EXPECT_NE(scene->find("deck-card-pile-TW08-901"), nullptr);
  // Until now only the page's own deck has changed. Moving the clock on lets the delayed save run,
  // which replaces stored.
  clock.advance(450ms);
  EXPECT_TRUE(test::waitUntil([&] { return textOf("deck-save-status") == "Saved"; }));
  EXPECT_EQ(stored.at(0).totalCards(), 6);
  EXPECT_TRUE(test::waitUntil([&] { return textOf("deck-card-count") == "6 / 50"; }));

  // Hovering a tile shows the card in the overview.
  QTest::mouseMove(&scene->window(), scene->centerOf("card-pool-card-TW08-811"));
  EXPECT_TRUE(test::waitUntil([&] { return scene->find("deck-card-overview-image-TW08-811") != nullptr; }));
  QTest::qWait(300);
  const auto picture = scene->window().grabWindow();
  EXPECT_TRUE(test::saveScreenshot(picture, "deck_builder_edit.png"));

  // The mode rail draws its two icons as pictures.
  for (const char* mode : {"deck-builder-mode-edit", "deck-builder-mode-stats"}) {
    // Searched for below each mode button, because both icons carry the same object name.
    auto* icon = scene->find(mode)->findChild<QQuickItem*>(QStringLiteral("deck-builder-mode-icon"));
    ASSERT_NE(icon, nullptr) << mode;
    // For a Qt Quick Image, status 1 is Ready, which a picture that fails to load doesn't reach.
    EXPECT_TRUE(test::waitUntil([&] { return icon->property("status").toInt() == 1; })) << mode;
    EXPECT_GT(icon->width(), 0) << mode;
  }

  // In Stats mode the piles ignore clicks.
  click("deck-builder-mode-stats");
  EXPECT_EQ(state->builderModeText(), "stats");
  click("deck-card-pile-TW08-810");
  EXPECT_EQ(state->selectedDeckTotal(), 6);
  click("deck-builder-mode-edit");
  EXPECT_EQ(state->builderModeText(), "edit");
}

// The search field keeps the keyboard while the player uses the page: Enter
// does nothing, and a click elsewhere only puts the caret at the end.
TEST_F(DeckBuilderViews, TheSearchFieldKeepsTheFocusThroughEnterAndClicksElsewhere) {
  ASSERT_NE(state, nullptr);
  auto* search = shown("deck-card-search");
  ASSERT_NE(search, nullptr);
  click("deck-card-search");
  ASSERT_TRUE(test::waitUntil([&] { return search->hasActiveFocus(); }));
  // The tile of TW08-813 is clicked below and must still be in the pool after this search; its
  // name, Saltwind Deckhand 4, holds the word typed.
  for (const char letter : std::string("deck")) QTest::keyClick(&scene->window(), letter);
  QTest::keyClick(&scene->window(), Qt::Key_Home);
  QTest::keyClick(&scene->window(), Qt::Key_Return);
  QTest::keyClick(&scene->window(), Qt::Key_Enter);
  EXPECT_TRUE(search->hasActiveFocus());
  EXPECT_EQ(search->property("text").toString(), "deck");
  for (const char* elsewhere : {"deck-card-count", "deck-card-pile-TW08-901", "card-pool-card-TW08-813",
                                "deck-builder-mode-edit"}) {
    // Selecting the first two letters also puts the caret at 2, so a caret at 4 and an empty
    // selection afterwards are the click's doing.
    QMetaObject::invokeMethod(search, "select", Q_ARG(int, 0), Q_ARG(int, 2));
    click(elsewhere);
    EXPECT_TRUE(search->hasActiveFocus()) << elsewhere;
    EXPECT_EQ(search->property("cursorPosition").toInt(), 4) << elsewhere;
    EXPECT_EQ(search->property("selectedText").toString(), "") << elsewhere;
  }
}

TEST_F(DeckBuilderViews, TheSortAndFormatMenusAndTheSeparateToggleChooseForThePage) {
  ASSERT_NE(state, nullptr);
  ASSERT_NE(shown("deck-sort-selector"), nullptr);
  EXPECT_EQ(scene->find("deck-sort-option-cost"), nullptr);
  click("deck-sort-selector");
  ASSERT_NE(shown("deck-sort-option-cost"), nullptr);
  // The menu stands in full at once: nothing fades, slides or grows it in.
  for (QQuickItem* item = scene->find("deck-sort-selector-menu"); item != nullptr; item = item->parentItem()) {
    // An ancestor's opacity and scale carry over to what it holds, so the whole parent chain is
    // checked, not just the menu.
    EXPECT_EQ(item->opacity(), 1) << item->objectName().toStdString();
    EXPECT_EQ(item->scale(), 1) << item->objectName().toStdString();
    EXPECT_TRUE(item->objectName().isEmpty() || !item->objectName().startsWith("zelk-floating-menu"));
  }
  QTest::qWait(250);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "deck_builder_sort_menu.png"));
  // A second click on the open selector closes it unchosen; so does a click elsewhere, on release.
  const auto sort = state->sortModeText();
  click("deck-sort-selector");
  EXPECT_TRUE(test::waitUntil([&] { return scene->find("deck-sort-option-cost") == nullptr; }));
  EXPECT_EQ(state->sortModeText(), sort);
  click("deck-sort-selector");
  ASSERT_NE(shown("deck-sort-option-number"), nullptr);
  const QPoint elsewhere = scene->centerOf("deck-card-count");
  // Press and release are sent apart because the menu closes on the release; a single mouseClick
  // couldn't show that the press leaves it open.
  QTest::mousePress(&scene->window(), Qt::LeftButton, {}, elsewhere);
  EXPECT_NE(scene->find("deck-sort-option-number"), nullptr) << "a press alone keeps the menu";
  QTest::mouseRelease(&scene->window(), Qt::LeftButton, {}, elsewhere);
  EXPECT_TRUE(test::waitUntil([&] { return scene->find("deck-sort-option-number") == nullptr; }));
  EXPECT_EQ(state->sortModeText(), sort);

  click("deck-sort-selector");
  click("deck-sort-option-cost");
  EXPECT_EQ(state->sortModeText(), "cost");
  EXPECT_TRUE(test::waitUntil([&] { return textOf("deck-sort-selector-label") == "Sort: Cost"; }));

  const auto format = state->formatFilterText();
  click("deck-format-selector");
  click("deck-format-option-extra");
  EXPECT_EQ(state->formatFilterText(), "extra");
  // Had extra been the starting format, the check above would pass without the click changing
  // anything.
  EXPECT_NE(format, "extra");

  const bool separate = state->separateEventStage();
  click("deck-separate-event-stage");
  EXPECT_EQ(state->separateEventStage(), !separate);
}

// Forty-two cards on top of the fourteen make the pool taller than its view, so there is something
// to scroll.
class DeckBuilderScrolling : public DeckBuilderViews {
 public:
  DeckBuilderScrolling() { extraCards = 42; }
};

// The pool's scrollbar: a drag moves the content by the distance travelled
// over the free travel; a tap jumps; the wheel under a resting pointer moves
// the hovered card to the one now under it.
TEST_F(DeckBuilderScrolling, TheScrollbarDragsAndTheWheelRefreshesTheHoveredCard) {
  ASSERT_NE(state, nullptr);
  auto* grid = shown("card-pool");
  ASSERT_NE(grid, nullptr);
  const auto number = [&](const char* name) { return grid->property(name).toDouble(); };
  ASSERT_TRUE(test::waitUntil([&] { return number("contentHeight") > grid->height() + 100; }));
  QTest::qWait(100);
  auto* bar = shown("card-pool-scrollbar");
  auto* thumb = shown("card-pool-scrollbar-thumb");
  ASSERT_NE(thumb, nullptr);
  // Measured from originY, because a Qt Quick view may move its content's origin and contentY
  // alone need not be 0 at the top.
  const auto offset = [&] { return number("contentY") - number("originY"); };
  const double maxExtent = bar->property("maxExtent").toDouble();
  EXPECT_NEAR(maxExtent, number("contentHeight") - grid->height(), 0.5);
  const double freeTravel = bar->height() - thumb->height();
  // Leaves room for the longest drag below, 60 pixels, to end before the thumb reaches the bottom.
  ASSERT_GT(freeTravel, 80);

  const QPoint start = scene->centerOf("card-pool-scrollbar-thumb");
  // Even the smallest movement drags: two pixels down move the content by two pixels' share
  // of the travel, and the release is no tap.
  QTest::mousePress(&scene->window(), Qt::LeftButton, {}, start);
  QTest::mouseMove(&scene->window(), start + QPoint(0, 2));
  QTest::mouseRelease(&scene->window(), Qt::LeftButton, {}, start + QPoint(0, 2));
  // With a free travel of 320 and an extent of 1600, for example, 2 pixels move the content by 2 /
  // 320 * 1600 = 10. A release taken as a tap would have jumped to the pointer's share of the bar
  // instead.
  EXPECT_NEAR(offset(), 2 / freeTravel * maxExtent, 0.5);
  // The next drag presses at the same start point, so the thumb has to be back at the top first.
  grid->setProperty("contentY", number("originY"));
  ASSERT_TRUE(test::waitUntil([&] { return std::abs(thumb->y()) < 0.01; }));

  QTest::mousePress(&scene->window(), Qt::LeftButton, {}, start);
  for (int step = 1; step <= 6; ++step) QTest::mouseMove(&scene->window(), start + QPoint(0, step * 10));
  QTest::mouseRelease(&scene->window(), Qt::LeftButton, {}, start + QPoint(0, 60));
  EXPECT_NEAR(offset(), 60 / freeTravel * maxExtent, 1.5);
  EXPECT_NEAR(thumb->y(), 60, 1.5) << "the thumb follows the pointer";

  // The mouse event needs window coordinates, which mapToScene gives. A tap a quarter of the way
  // down goes to a quarter of the extent; the tolerance covers one pixel of rounding, worth
  // maxExtent / bar->height(), plus 1.
  const QPointF barTop = bar->mapToScene(QPointF(bar->width() / 2, 0));
  QTest::mouseClick(&scene->window(), Qt::LeftButton, {},
                    QPoint(qRound(barTop.x()), qRound(barTop.y() + bar->height() / 4)));
  EXPECT_NEAR(offset(), maxExtent / 4, maxExtent / bar->height() + 1);

  // Back to the top; the pointer rests on the first tile.
  grid->setProperty("contentY", number("originY"));
  const auto poolIds = [&] {
    QStringList ids;
    for (const auto& card : state->poolCardsList()) ids.push_back(card.toMap().value("id").toString());
    return ids;
  };
  const QString first = poolIds().first();
  const QPoint pointer = scene->centerOf("card-pool-card-" + first);
  QTest::mouseMove(&scene->window(), pointer - QPoint(2, 2));
  QTest::mouseMove(&scene->window(), pointer);
  ASSERT_TRUE(test::waitUntil([&] { return state->hoveredCardIdText() == first; }));

  // Qt counts 120 units to a usual wheel notch, so -240 is two notches down. No mouse move is sent
  // after it, so the new hovered card has to come from the scroll.
  QWheelEvent wheel(QPointF(pointer), scene->window().mapToGlobal(QPointF(pointer)), QPoint(0, 0), QPoint(0, -240),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&scene->window(), &wheel);
  ASSERT_TRUE(test::waitUntil([&] { return offset() > 1; }));
  const auto tileUnder = [&]() -> QString {
    for (const auto& id : poolIds()) {
      auto* tile = scene->find("card-pool-card-" + id);
      if (tile == nullptr || !tile->isVisible()) continue;
      if (tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height())).contains(QPointF(pointer))) return id;
    }
    return {};
  };
  // The content may still be moving, and the pointer may lie in a gap, where tileUnder is empty,
  // so both sides are read afresh until they agree.
  ASSERT_TRUE(test::waitUntil([&] {
    return !tileUnder().isEmpty() && tileUnder() != first && state->hoveredCardIdText() == tileUnder();
  })) << "hovered " << state->hoveredCardIdText().toStdString() << ", under the pointer "
      << tileUnder().toStdString();
}

// Four copies of the searcher bring the deck to 11 cards and give the hit chance section an entry.
class DeckBuilderStats : public DeckBuilderViews {
 public:
  DeckBuilderStats() { withSearcher = true; }
};

// Stats mode puts the statistics in the pool's place; hovering a searcher's
// picture shows it in the overview.
TEST_F(DeckBuilderStats, TheStatisticsPanelReplacesThePoolInStatsMode) {
  ASSERT_NE(state, nullptr);
  ASSERT_NE(shown("card-pool"), nullptr);
  EXPECT_EQ(scene->find("deck-stats-panel"), nullptr);
  auto* buildPanel = shown("deck-build-panel");
  ASSERT_NE(buildPanel, nullptr);
  // Keeping 260 of the 900 for the lower part leaves 640, so the wanted height fits and isn't cut.
  EXPECT_NEAR(buildPanel->height(), 358.95, 0.01) << "a page 900 high";

  click("deck-builder-mode-stats");
  ASSERT_NE(shown("deck-stats-panel"), nullptr);
  EXPECT_TRUE(test::waitUntil([&] { return scene->find("card-pool") == nullptr; }));
  EXPECT_NE(shown("deck-stats-content"), nullptr);
  EXPECT_NE(shown("deck-card-overview-column"), nullptr);

  // A QString, so that the keys below can be joined with +, which two plain C strings don't allow.
  const QString id = searcherId;
  ASSERT_NE(shown("deck-searcher-hit-chance-section"), nullptr);
  ASSERT_NE(shown("deck-searcher-stat-" + id), nullptr);
  // N = 10 after the searcher leaves, K = 7 Saltwind Crew cards, 5 looked at.
  EXPECT_EQ(textOf("deck-searcher-stat-" + id + "-1-plus"),
            formatSearcherProbability(probabilityAtLeastHits(1, 5, 7, 10)));
  EXPECT_NE(shown("deck-counter-chart"), nullptr);
  EXPECT_NE(shown("deck-counter-1000"), nullptr);
  // The fixture gives no card a counter of its own, and all 11 land in this one bucket.
  EXPECT_EQ(textOf("deck-counter-count-1000"), "(11)");
  EXPECT_EQ(scene->find("deck-counter-0"), nullptr) << "empty buckets are left out";
  EXPECT_NE(shown("deck-types-section"), nullptr);
  EXPECT_NE(shown("deck-stat-deck types-Saltwind Crew"), nullptr);
  EXPECT_NE(shown("deck-stat-deck attributes-Wind"), nullptr);

  QTest::mouseMove(&scene->window(), scene->centerOf("deck-searcher-stat-hover-" + id) - QPoint(3, 3));
  QTest::mouseMove(&scene->window(), scene->centerOf("deck-searcher-stat-hover-" + id));
  EXPECT_TRUE(test::waitUntil([&] { return state->hoveredCardIdText() == id; }));
  EXPECT_TRUE(test::waitUntil([&] { return scene->find("deck-card-overview-image-" + id) != nullptr; }));
  QTest::qWait(300);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "deck_builder_stats.png"));

  click("deck-builder-mode-edit");
  EXPECT_NE(shown("card-pool"), nullptr);
  EXPECT_EQ(scene->find("deck-stats-panel"), nullptr);
}

// The overview keeps the card shown until the next card's picture has its
// first frame, then swaps.
TEST(DeckCardOverviewView, KeepsThePreviousCardUntilTheNextPictureHasAFrame) {
  // Declared before the scene, so that it outlives the item that shows its pictures.
  test::FakeContent content;
  const auto first = test::tinyJpeg(Qt::red);
  const auto second = test::tinyJpeg(Qt::green);
  content.serveManifest(cards::CardVisualSize::large,
                        R"({"files":{"TW01/TW01-001.jpg":")" + test::hashOf(first) + R"(","TW01/TW01-002.jpg":")" +
                            test::hashOf(second) + R"("}})");
  content.files[QStringLiteral("/assets/cards/large/TW01/TW01-001.jpg")] = first;
  content.files[QStringLiteral("/assets/cards/large/TW01/TW01-002.jpg")] = second;
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
DeckCardOverview { width: 300; height: 420 }
)",
                         {300, 420});
  auto* overview = scene.root();
  const auto show = [&](const char* id) {
    overview->setProperty("card", QVariantMap{{"id", id}, {"set", "TW01"}, {"name", id}});
  };
  // The loading picture is drawn fully transparent; the displayed one is not,
  // and it draws the card's own picture, not the fallback box.
  const auto displayed = [&](const char* id) {
    auto* image = scene.find(QStringLiteral("deck-card-overview-image-") + id);
    return image != nullptr && image->opacity() == 1 && image->property("frameReady").toBool() &&
           !image->property("pictureUrl").toString().isEmpty();
  };
  show("TW01-001");
  ASSERT_TRUE(test::waitUntil([&] { return displayed("TW01-001"); }));

  // Set before the second card, so that its picture can't arrive until the release below.
  content.holding = true;
  show("TW01-002");
  for (int i = 0; i < 5; ++i) {
    scene.window().update();
    QTest::qWait(20);
  }
  // While another card loads, the shown one goes by the retained name and its plain name is gone.
  // Setting it again brings the plain name back at once.
  EXPECT_NE(scene.find("deck-card-overview-retained-image-TW01-001"), nullptr) << "the picture is still looked up";
  EXPECT_EQ(scene.find("deck-card-overview-image-TW01-001"), nullptr);

  // Back to the shown card before the next is ready: nothing swaps.
  show("TW01-001");
  EXPECT_NE(scene.find("deck-card-overview-image-TW01-001"), nullptr);
  show("TW01-002");
  content.holding = false;
  content.release();
  EXPECT_TRUE(test::waitUntil([&] {
    return scene.find("deck-card-overview-retained-image-TW01-001") == nullptr &&
           scene.find("deck-card-overview-image-TW01-001") == nullptr && displayed("TW01-002");
  }));
  overview->setProperty("card", QVariantMap{});
  EXPECT_NE(scene.find("deck-card-overview-empty"), nullptr) << "leaving every card empties it at once";
}

}  // namespace deck_builder_views_test
}  // namespace zelk::online::decks
