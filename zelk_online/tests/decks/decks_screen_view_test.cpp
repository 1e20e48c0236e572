#include <gtest/gtest.h>

#include "decks/decks_screen_state.h"
#include "support/catalog_test_cards.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QTest>

namespace zelk::online::decks {
namespace {

using namespace std::chrono_literals;

// The page as the home screen shows it, on a manual clock and a store in memory:
// a new account builds its first deck with the pointer alone.
TEST(DecksScreenView, APlayerBuildsAndSavesAFirstDeckWithThePointer) {
  test::ManualScheduler clock;
  auto catalogue = std::make_shared<std::vector<cards::TidewakeCardPtr>>();
  catalogue->push_back(test::makeCard({.category = "Leader", .id = "TW08-901", .name = "Tide Leader"}));
  catalogue->push_back(test::makeCard({.category = "Leader", .id = "TW09-901", .name = "Ember Leader", .color = "Red"}));
  for (int i = 0; i < 13; ++i)
    catalogue->push_back(test::makeCard({.id = "TW08-8" + std::to_string(10 + i),
                                         .name = "Saltwind Deckhand " + std::to_string(i + 1),
                                         .cost = std::to_string(1 + i % 6)}));
  std::vector<SavedDeck> stored;
  DecksScreenServices services{
      .scheduler = &clock,
      .loadAllCards = [&] { return Future<cards::TidewakeCardList>::ready(catalogue); },
      .activeCards = [&] { return cards::TidewakeCardList(catalogue); },
      .loadDecks = [&] { return Future<std::vector<SavedDeck>>::ready(stored); },
      .saveDecks =
          [&](std::vector<SavedDeck> decks) {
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
    QPoint last(-1, -1);
    ASSERT_TRUE(test::waitUntil([&] {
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
  QObject::connect(state, &DecksScreenState::initialContentReady, [&] { ++ready; });
  clock.runNextTurns();
  for (int i = 0; i < 4; ++i) clock.renderFrame();
  EXPECT_EQ(ready, 1);
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("card-pool-card-TW08-901") != nullptr; }));
  EXPECT_EQ(scene.find("card-pool-card-TW08-810"), nullptr) << "only leaders while choosing one";

  click("card-pool-card-TW08-901", Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("card-pool-card-TW08-810") != nullptr; }));
  for (int i = 0; i < 12; ++i) {
    const auto key = QString("card-pool-card-TW08-8%1").arg(10 + i);
    ASSERT_TRUE(test::waitUntil([&] { return scene.find(key) != nullptr; })) << key.toStdString();
    click(key, Qt::RightButton);
  }
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("card-pool-card-TW08-822") != nullptr; }));
  click("card-pool-card-TW08-822", Qt::LeftButton);
  click("card-pool-card-TW08-822", Qt::LeftButton);
  EXPECT_EQ(state->selectedDeckTotal(), 50);
  EXPECT_EQ(scene.find("deck-save-status")->property("text").toString(), "Saving...");
  clock.advance(450ms);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].totalCards(), 50);
  ASSERT_TRUE(test::waitUntil([&] { return scene.find("deck-save-status")->property("text").toString() == "Saved"; }));
  EXPECT_NE(scene.find("deck-line-TW08-901"), nullptr);

  // A secondary click on a line removes all its copies.
  click("deck-line-TW08-822", Qt::RightButton);
  EXPECT_EQ(state->selectedDeckTotal(), 48);
  click("card-pool-card-TW08-822", Qt::RightButton);
  EXPECT_EQ(state->selectedDeckTotal(), 52);
  click("deck-line-TW08-822", Qt::LeftButton);
  click("deck-line-TW08-822", Qt::LeftButton);
  clock.advance(450ms);
  EXPECT_EQ(stored.at(0).totalCards(), 50);
  QTest::qWait(50);
  const auto picture = scene.window().grabWindow();
  EXPECT_TRUE(test::saveScreenshot(picture, "decks_screen.png"));
  picture.save("/tmp/decks_screen.png");
}

}  // namespace
}  // namespace zelk::online::decks
