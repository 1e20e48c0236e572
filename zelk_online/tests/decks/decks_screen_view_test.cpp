/*
 * Drives the decks page as a user would: each test loads it from inline QML, sends mouse events or
 * calls its state object, then checks items, state and the stored deck list. The page gets its
 * services through a testing hook that is set just before the scene is built and cleared right
 * after. Two kinds of time run side by side: the manual clock moves loads, frames and the save
 * delay forward on command, while waits in real time let Qt lay out, animate and deliver events. A
 * step that expects a write therefore has to advance the clock itself. Two helpers near the middle
 * read font sizes and visible texts out of the item tree.
 */
#include <gtest/gtest.h>

#include <QFont>

#include "decks/decks_screen_state.h"
#include "support/catalog_test_cards.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"
#include "widgets/overlay_dialogs.h"

#include <QTest>

namespace zelk::online::decks {
namespace decks_screen_view_test {

using namespace std::chrono_literals;

using Catalogue = std::shared_ptr<std::vector<cards::TidewakeCardPtr>>;

// The page's services over a catalogue and a deck list held in memory.
DecksScreenServices memoryServices(test::ManualScheduler& clock, const Catalogue& catalogue,
                                   std::vector<SavedDeck>& stored) {
  // The loaders return futures that are already settled, so a load needs turns of the clock but no
  // outside event. The catalogue is captured by shared pointer, the deck list by reference: the
  // caller's vector has to outlive the services and whatever still uses them. Deleting here leaves
  // that vector as it is, so a test that cares about deletion replaces the entry.
  return {
      .scheduler = &clock,
      .loadAllCards = [catalogue] { return Future<cards::TidewakeCardList>::ready(catalogue); },
      .activeCards = [catalogue] { return cards::TidewakeCardList(catalogue); },
      .loadDecks = [&stored] { return Future<std::vector<SavedDeck>>::ready(stored); },
      .saveDecks =
          [&stored](std::vector<SavedDeck> decks) {
            // Each save replaces the whole list, so a test reads the latest written state straight
            // from its own vector.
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
}

// The page as the home screen shows it, on a manual clock and a store in memory:
// a new account builds its first deck with the pointer alone.
TEST(DecksScreenView, APlayerBuildsAndSavesAFirstDeckWithThePointer) {
  test::ManualScheduler clock;
  auto catalogue = std::make_shared<std::vector<cards::TidewakeCardPtr>>();
  catalogue->push_back(test::makeCard({.category = "Leader", .id = "TW08-901", .name = "Tide Leader"}));
  catalogue->push_back(test::makeCard({.category = "Leader", .id = "TW09-901", .name = "Ember Leader", .color = "Red"}));
  // Thirteen cards, TW08-810 to TW08-822, are just enough for a full deck: twelve at four copies
  // make 48, and two copies of the last make 50.
  for (int i = 0; i < 13; ++i)
    catalogue->push_back(test::makeCard({.id = "TW08-8" + std::to_string(10 + i),
                                         .name = "Saltwind Deckhand " + std::to_string(i + 1),
                                         .cost = std::to_string(1 + i % 6)}));
  std::vector<SavedDeck> stored;
  auto services = memoryServices(clock, catalogue, stored);
  // The hook has to be set before the scene exists, because the page takes its services while it
  // is being built. Clearing it afterwards keeps this test's locals from reaching a page built
  // later. Clock, catalogue, list and services are declared before the scene, so they are
  // destroyed after it.
  DecksScreenState::setServicesForTesting(&services);
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
DecksScreen { objectName: "decks" }
)",
                         {1200, 800});
  DecksScreenState::setServicesForTesting(nullptr);
  // The lists are rebuilt after each edit: the old delegates go first.
  // Clicks once the item is laid out and has stopped moving: a busy machine can leave a
  // new list line at its first place for a few frames.
  const auto click = [&](const QString& key, Qt::MouseButton button) {
    QTest::qWait(10);
    ASSERT_NE(scene.find(key), nullptr) << key.toStdString();
    // A start value outside the window means the first look never counts as settled: the centre
    // has to be the same in two looks in a row, at least 20 ms apart.
    QPoint last(-1, -1);
    ASSERT_TRUE(test::waitUntil([&] {
      // Looked up afresh on each try, since a rebuilt list may have replaced the item since the
      // last one.
      QQuickItem* item = scene.find(key);
      if (item == nullptr || !item->isVisible() || item->width() <= 0 || item->height() <= 0) return false;
      const QPoint centre = scene.centerOf(key);
      const bool settled = centre == last;
      last = centre;
      if (!settled) QTest::qWait(20);
      return settled;
    })) << key.toStdString();
    QTest::mouseClick(&scene.window(), button, {}, scene.centerOf(key));
  };
  auto* state = scene.root()->property("state").value<DecksScreenState*>();
  ASSERT_NE(state, nullptr);
  int ready = 0;
  // Connected before the clock first runs, so the signal cannot pass unheard. Counting instead of
  // setting a flag also shows a second emission during the loop.
  QObject::connect(state, &DecksScreenState::initialContentReady, [&] { ++ready; });
  clock.runNextTurns();
  // The pool's pictures load a few a frame before the page calls itself ready.
  for (int i = 0; i < 60 && ready == 0; ++i) {
    clock.renderFrame();
    QTest::qWait(5);
  }
  EXPECT_EQ(ready, 1);
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("card-pool-card-TW08-901") != nullptr; }));
  EXPECT_EQ(scene.find("card-pool-card-TW08-810"), nullptr) << "only leaders while choosing one";

  click("card-pool-card-TW08-901", Qt::LeftButton);
  // Choosing the leader switches the pool from leaders to the cards of the deck, so the first
  // ordinary card appearing marks the end of that step.
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("card-pool-card-TW08-810") != nullptr; }));
  for (int i = 0; i < 12; ++i) {
    const auto key = QString("card-pool-card-TW08-8%1").arg(10 + i);
    ASSERT_TRUE(test::waitUntil([&] { return scene.find(key) != nullptr; })) << key.toStdString();
    // The secondary button fills a card up to four copies in one click; the twelve rounds bring
    // the deck to 48.
    click(key, Qt::RightButton);
  }
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("card-pool-card-TW08-822") != nullptr; }));
  // The primary button adds one copy per click, so these two take the deck from 48 to 50. The
  // leader is not part of that total.
  click("card-pool-card-TW08-822", Qt::LeftButton);
  click("card-pool-card-TW08-822", Qt::LeftButton);
  EXPECT_EQ(state->selectedDeckTotal(), 50);
  // The edits are still unsaved here however long the clicks took, because the save delay runs on
  // the manual clock and nothing has advanced it yet.
  EXPECT_EQ(scene.find("deck-save-status")->property("text").toString(), "Saving...");
  clock.advance(450ms);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].totalCards(), 50);
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("deck-save-status")->property("text").toString() == "Saved"; }));
  EXPECT_NE(scene.find("deck-card-pile-TW08-901"), nullptr);

  // A secondary click on a line removes all its copies.
  click("deck-card-pile-TW08-822", Qt::RightButton);
  EXPECT_EQ(state->selectedDeckTotal(), 48);
  // A fill stops at the deck's size; a primary click on a line takes out one copy.
  click("card-pool-card-TW08-822", Qt::RightButton);
  EXPECT_EQ(state->selectedDeckTotal(), 50);
  // The line removed above is back with two copies: the fill had room for only 50 - 48 = 2 of its
  // four. Taking one out leaves 49.
  click("deck-card-pile-TW08-822", Qt::LeftButton);
  EXPECT_EQ(state->selectedDeckTotal(), 49);
  clock.advance(450ms);
  EXPECT_EQ(stored.at(0).totalCards(), 49);
  // "Import" and "New deck" fit the list's own width: only a longer translation widens it.
  EXPECT_DOUBLE_EQ(scene.find("deck-list-panel")->width(), 156);
  QTest::qWait(50);
  const auto picture = scene.window().grabWindow();
  EXPECT_TRUE(test::saveScreenshot(picture, "decks_screen.png"));
  picture.save("/tmp/decks_screen.png");
}

// The deck list with the pointer: a click selects, a drag of the first deck to
// the last slot reorders and saves, the secondary click's menu deletes.
TEST(DecksScreenView, TheDeckListSelectsReordersAndDeletesWithThePointer) {
  test::ManualScheduler clock;
  auto catalogue = std::make_shared<std::vector<cards::TidewakeCardPtr>>();
  catalogue->push_back(test::makeCard({.category = "Leader", .id = "TW08-901", .name = "Tide Leader"}));
  catalogue->push_back(test::makeCard({.id = "TW08-810", .name = "Saltwind Deckhand", .cost = "2"}));
  // The id doubles as the name, and the main cards are the same for each deck, so the decks differ
  // in id, order and, for the third, leader.
  const auto deck = [](const std::string& id, std::int64_t order, const std::string& leader) {
    return SavedDeck(id, id, leader, DeckCardCounts{}.set("TW08-810", 4), std::nullopt, false, order);
  };
  // The first two share leader and cards, which makes the second a duplicate; only the later one
  // carries the mark. The third names a leader that is not in the catalogue, to bring up the
  // placeholder.
  std::vector<SavedDeck> stored{deck("deck-1", 0, "TW08-901"), deck("deck-2", 1, "TW08-901"),
                                deck("deck-3", 2, "TW77-001")};
  std::vector<std::string> deleted;
  QString clipboard;
  auto services = memoryServices(clock, catalogue, stored);
  // Replaces the entry that does nothing, so the test can see which id was asked to go.
  services.deleteDeck = [&](std::string id) {
    deleted.push_back(id);
    return Future<void>::ready();
  };
  services.writeClipboardText = [&](QString text) {
    clipboard = text;
    return Future<void>::ready();
  };
  DecksScreenState::setServicesForTesting(&services);
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
DecksScreen { objectName: "decks" }
)",
                         {1200, 900});
  DecksScreenState::setServicesForTesting(nullptr);
  auto* state = scene.root()->property("state").value<DecksScreenState*>();
  clock.runNextTurns();
  for (int i = 0; i < 4; ++i) clock.renderFrame();
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("deck-list-position-deck-3") != nullptr; }));
  auto* first = scene.find("deck-list-position-deck-1");
  EXPECT_DOUBLE_EQ(first->width(), 132);
  EXPECT_NEAR(first->height(), 181.6, 0.05);
  EXPECT_NE(scene.find("deck-list-placeholder-deck-3"), nullptr) << "a leader the catalogue lacks";
  EXPECT_TRUE(scene.find("deck-list-duplicate-deck-2")->isVisible());
  EXPECT_FALSE(scene.find("deck-list-duplicate-deck-1")->isVisible());
  // The border is a grouped property, an object of its own, so its colour takes a second property
  // read.
  EXPECT_EQ(scene.find("deck-list-frame-deck-1")->property("border").value<QObject*>()->property("color").value<QColor>(),
            QColor("white"));

  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("deck-list-position-deck-2"));
  EXPECT_EQ(state->selectedDeckIdText(), "deck-2");

  // Drag deck-1 down by two slots and a little.
  const QPoint from = scene.centerOf("deck-list-position-deck-1");
  // The distance from one tile to the next: 181.6 high plus a gap of 8 gives 189.6. It is copied
  // now, so later checks do not depend on this item still being there.
  const double pitch = first->height() + 8;
  QTest::mousePress(&scene.window(), Qt::LeftButton, {}, from);
  // Eight moves cover 2 * 189.6 + 4 = 383.2 pixels, about 48 each, cut to whole pixels: 47, 95,
  // and so on to 383. The release lands on the same point as the last move, so it adds no travel.
  for (int step = 1; step <= 8; ++step)
    QTest::mouseMove(&scene.window(), from + QPoint(0, static_cast<int>(step * (2 * pitch + 4) / 8)));
  QTest::mouseRelease(&scene.window(), Qt::LeftButton, {},
                      from + QPoint(0, static_cast<int>(2 * pitch + 4)));
  ASSERT_EQ(state->decks().size(), 3u);
  EXPECT_EQ(state->decks()[0].id(), "deck-2");
  EXPECT_EQ(state->decks()[2].id(), "deck-1");
  EXPECT_EQ(state->decks()[2].libraryOrder(), 2);
  // The clock has not been advanced since the drag, so a reorder is written at once and does not
  // wait for the save delay that card edits have.
  EXPECT_EQ(stored[2].id(), "deck-1") << "the new order is written";
  EXPECT_EQ(state->selectedDeckIdText(), "deck-2");
  // Every tile slides into its slot over 160 ms.
  ASSERT_TRUE(test::waitUntil([&] {
    return std::abs(scene.find("deck-list-position-deck-1")->y() - 2 * pitch) < 0.5 &&
           std::abs(scene.find("deck-list-position-deck-3")->y() - pitch) < 0.5 &&
           scene.find("deck-list-position-deck-1")->z() == 0;
  }));

  // The secondary click's menu: copy, then delete.
  QTest::mouseClick(&scene.window(), Qt::RightButton, {}, scene.centerOf("deck-list-position-deck-3"));
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("deck-context-menu") != nullptr; }));
  // Real time for the menu to come to rest before it is measured, pictured and clicked.
  QTest::qWait(300);
  EXPECT_DOUBLE_EQ(scene.find("zelk-context-menu")->width(), 260);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "decks_list_menu.png"));
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("deck-context-copy"));
  EXPECT_TRUE(clipboard.contains("4xTW08-810"));
  EXPECT_EQ(state->notice(), "Decklist copied.");
  // The menu has to be gone before it is opened again; otherwise the wait for the delete entry
  // below could be met by the old menu.
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("deck-context-menu") == nullptr; }));

  QTest::mouseClick(&scene.window(), Qt::RightButton, {}, scene.centerOf("deck-list-position-deck-3"));
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("deck-context-delete") != nullptr; }));
  QTest::qWait(300);
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("deck-context-delete"));
  EXPECT_EQ(deleted, std::vector<std::string>{"deck-3"});
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("deck-list-position-deck-3") == nullptr; }));
  EXPECT_EQ(state->decks().size(), 2u);
  QTest::qWait(50);
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "decks_list.png"));
  // The notice is timed by the manual clock too, so it stays up through the real waits above and
  // goes only when the clock is advanced.
  clock.advance(4000ms);
  EXPECT_EQ(state->notice(), "");
}

// The pixel size of the first text below the item.
double labelPixelSize(QQuickItem* item) {
  // Searches depth first in child order, with -1 for "no text found", which also covers a missing
  // item. QFont gives -1 for a font sized in points, so such a text is passed over and the search
  // goes on with the next sibling.
  if (item == nullptr) return -1;
  // Compared by class name because the class behind QML's Text is not part of Qt's public headers.
  if (item->inherits("QQuickText")) return item->property("font").value<QFont>().pixelSize();
  for (auto* child : item->childItems()) {
    if (const double size = labelPixelSize(child); size >= 0) return size;
  }
  return -1;
}

// The texts the item and the items below it show on screen.
QStringList shownTexts(QQuickItem* item) {
  QStringList texts;
  // Visibility in Qt Quick includes the parents, so a hidden item ends the search for its whole
  // branch. A missing item gives an empty list, like one that shows nothing. Parents come before
  // their children, which fixes the order callers compare against.
  if (item == nullptr || !item->isVisible()) return texts;
  if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
    texts.push_back(item->property("text").toString());
  for (auto* child : item->childItems()) texts += shownTexts(child);
  return texts;
}

// While the first load runs only "Import" and "New deck" act and the editor's
// place is empty; a failed load shows only a Retry, which loads again.
TEST(DecksScreenView, ThePageBodyWhileLoadingAndAfterAFailedLoad) {
  test::ManualScheduler clock;
  auto catalogue = std::make_shared<std::vector<cards::TidewakeCardPtr>>();
  catalogue->push_back(test::makeCard({.category = "Leader", .id = "TW08-901", .name = "Tide Leader"}));
  std::vector<SavedDeck> stored;
  auto services = memoryServices(clock, catalogue, stored);
  // Left unsettled, this promise holds the page in its first load for as long as the test needs to
  // look at it.
  Promise<std::vector<SavedDeck>> decks;
  int loads = 0;
  bool failing = false;
  services.loadDecks = [&] {
    ++loads;
    if (failing) return Future<std::vector<SavedDeck>>::failed(std::make_exception_ptr(std::runtime_error("offline")));
    return decks.future();
  };
  DecksScreenState::setServicesForTesting(&services);
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
DecksScreen {}
)",
                         {1200, 1800});
  DecksScreenState::setServicesForTesting(nullptr);
  auto* state = scene.root()->property("state").value<DecksScreenState*>();
  clock.runNextTurns();
  ASSERT_FALSE(state->loaded());
  ASSERT_NE(scene.find("deck-builder-root"), nullptr);
  EXPECT_TRUE(scene.find("deck-list-panel")->isVisible());
  auto* buildPanel = scene.find("deck-build-panel");
  EXPECT_TRUE(buildPanel == nullptr || !buildPanel->isVisible()) << "the editor's place is empty";
  EXPECT_EQ(scene.find("card-pool"), nullptr);
  EXPECT_TRUE(scene.find("deck-list-new")->isVisible());
  EXPECT_TRUE(scene.find("deck-import")->isVisible());
  EXPECT_EQ(shownTexts(scene.find("deck-editor")), QStringList{}) << "an empty box in the editor's place";
  // Texts follow the page height (twice the 900 designed for): the deck list and the
  // editor at 0.95 of that scale, the error view at the scale itself.
  const double s = 2;
  // 14 * 2 * 0.95 is 26.6. The tolerance of 1 allows for rounding to a whole pixel but still
  // rejects 28, the size without the 0.95.
  EXPECT_NEAR(labelPixelSize(scene.find("deck-list-new")), 14 * s * 0.95, 1);

  // Set before the rejection, so a load started from then on gets a failure of its own instead of
  // the first load's future.
  failing = true;
  decks.reject(std::make_exception_ptr(std::runtime_error("offline")));
  clock.runNextTurns();
  ASSERT_TRUE(test::waitUntil([&] { return state->hasLoadError(); }));
  // The panel is hidden, not destroyed, so it can still be looked up here.
  EXPECT_FALSE(scene.find("deck-list-panel")->isVisible()) << "only the error view";
  ASSERT_NE(scene.find("deck-load-retry"), nullptr);
  EXPECT_EQ(shownTexts(scene.find("deck-error-view")), QStringList{"Retry"}) << "the way to try again alone";
  EXPECT_EQ(shownTexts(scene.find("deck-builder-root")), QStringList{"Retry"});
  EXPECT_NEAR(labelPixelSize(scene.find("deck-load-retry")), 14 * s, 0.6);
  // Only the difference counts, so the check does not depend on how many loads the page has made
  // up to this point.
  const int before = loads;
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("deck-load-retry"));
  clock.runNextTurns();
  EXPECT_EQ(loads, before + 1);
}

// The save delay the page is given, not a delay of its own, sets when an edit is written.
TEST(DecksScreenView, AnEditIsWrittenAfterTheSaveDelayThePageIsGiven) {
  test::ManualScheduler clock;
  auto catalogue = std::make_shared<std::vector<cards::TidewakeCardPtr>>();
  catalogue->push_back(test::makeCard({.category = "Leader", .id = "TW08-901", .name = "Tide Leader"}));
  std::vector<SavedDeck> stored;
  auto services = memoryServices(clock, catalogue, stored);
  DecksScreenState::setServicesForTesting(&services);
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
DecksScreen { saveDebounce: 200 }
)",
                         {1200, 800});
  DecksScreenState::setServicesForTesting(nullptr);
  auto* state = scene.root()->property("state").value<DecksScreenState*>();
  clock.runNextTurns();
  ASSERT_TRUE(state->loaded());
  // Goes straight to the state object, since only the timing of the write matters here. Tapping a
  // leader with no deck stored starts the deck that is written below.
  state->tapPoolCard("TW08-901", false);
  // One millisecond short of the 200 given in the QML: nothing may be written yet. The next single
  // millisecond completes the delay, so a delay that is shorter or longer fails one of the two
  // checks.
  clock.advance(std::chrono::milliseconds(199));
  EXPECT_TRUE(stored.empty());
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].leaderId(), "TW08-901");
}

// A focus request of the page while a dialog lies over it leaves the focus where the
// dialog put it; once the dialog has closed, the card search takes it again.
TEST(DecksScreenView, TheCardSearchTakesTheFocusOnlyWhenNoDialogLiesOverThePage) {
  test::ManualScheduler clock;
  auto catalogue = std::make_shared<std::vector<cards::TidewakeCardPtr>>();
  catalogue->push_back(test::makeCard({.category = "Leader", .id = "TW08-901", .name = "Tide Leader"}));
  catalogue->push_back(test::makeCard({.id = "TW08-810", .name = "Saltwind Deckhand", .cost = "2"}));
  std::vector<SavedDeck> stored{
      SavedDeck("deck-1", "Tide", "TW08-901", DeckCardCounts{}.set("TW08-810", 4), std::nullopt, false, 0)};
  auto services = memoryServices(clock, catalogue, stored);
  DecksScreenState::setServicesForTesting(&services);
  test::QuickScene scene(R"(
import QtQuick
import ZelkOnline
Item {
    function openDialog() { return ZelkOverlayDialogs.open(decks, dialog) }
    DecksScreen { id: decks; objectName: "decks"; anchors.fill: parent }
    Component {
        id: dialog
        Rectangle { required property Item dialogHost; objectName: "covering-dialog"; width: 240; height: 120 }
    }
}
)",
                         {1200, 800});
  DecksScreenState::setServicesForTesting(nullptr);
  // The root is a plain wrapper that can open a dialog, so the page is found by its object name
  // rather than taken from the root.
  auto* state = scene.find("decks")->property("state").value<DecksScreenState*>();
  ASSERT_NE(state, nullptr);
  // Loading again makes the page ask for the focus once more. The turns, the frame and the short
  // real wait give that request time to take effect, so a check that the focus has not moved means
  // something.
  const auto reload = [&] {
    state->loadData();
    clock.runNextTurns();
    clock.renderFrame();
    QTest::qWait(20);
  };
  clock.runNextTurns();
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("deck-card-search") != nullptr; }));
  // The same pointer is used through both reloads, which relies on the page keeping its search
  // field when it loads again.
  auto* field = scene.find("deck-card-search");
  clock.renderFrame();
  ASSERT_TRUE(test::waitUntil([&] { return field->hasActiveFocus(); })) << "the first load puts the focus there";

  QVariant opened;
  // An untyped QML function returns a QVariant, so the result object has to be unpacked from one.
  ASSERT_TRUE(QMetaObject::invokeMethod(scene.root(), "openDialog", Q_RETURN_ARG(QVariant, opened)));
  auto* result = opened.value<OverlayDialogResult*>();
  ASSERT_NE(result, nullptr);
  ASSERT_TRUE(test::waitUntil([&] { return !field->hasActiveFocus(); }));
  reload();
  EXPECT_FALSE(field->hasActiveFocus()) << "the dialog keeps the focus";

  // Closes the dialog through its host with an empty value as the result. QML takes untyped
  // arguments as QVariant, hence the wrapped empty one.
  QMetaObject::invokeMethod(result->host(), "close", Q_ARG(QVariant, QVariant()));
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("covering-dialog") == nullptr; }));
  // The request made under the dialog was passed over, so a new one is made now that nothing lies
  // over the page.
  reload();
  EXPECT_TRUE(test::waitUntil([&] { return field->hasActiveFocus(); }));
}

}  // namespace decks_screen_view_test
}  // namespace zelk::online::decks
