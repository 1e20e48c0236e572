#include <gtest/gtest.h>

#include "decks/decks_screen_state.h"
#include "support/catalog_test_cards.h"
#include "support/manual_scheduler.h"
#include "support/quick_scene.h"
#include "support/screenshots.h"
#include "support/wait.h"

#include <QTest>

namespace zelk::online::decks {
namespace deck_builder_views_test {

using namespace std::chrono_literals;

// The deck builder page over a catalogue and a deck held in memory, driven
// with the pointer.
class DeckBuilderViews : public ::testing::Test {
 protected:
  void SetUp() override {
    catalogue->push_back(test::makeCard({.category = "Leader", .id = "TW08-901", .name = "Tide Leader"}));
    for (int i = 0; i < 14; ++i)
      catalogue->push_back(test::makeCard({.id = "TW08-8" + std::to_string(10 + i),
                                           .name = "Saltwind Deckhand " + std::to_string(i + 1),
                                           .cost = std::to_string(1 + (13 - i) % 6)}));
    auto cards = DeckCardCounts{}.set("TW08-810", 4).set("TW08-811", 2).set("TW08-812", 1);
    stored.push_back(SavedDeck("deck-1", "Tide Leader", "TW08-901", cards, std::nullopt, false, 0));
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

  test::ManualScheduler clock;
  std::shared_ptr<std::vector<cards::TidewakeCardPtr>> catalogue = std::make_shared<std::vector<cards::TidewakeCardPtr>>();
  std::vector<SavedDeck> stored;
  DecksScreenServices services;
  std::unique_ptr<test::QuickScene> scene;
  DecksScreenState* state = nullptr;
};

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
  EXPECT_EQ(textOf("deck-save-status"), "Saving...");
  click("card-pool-card-TW08-813", Qt::RightButton);
  EXPECT_EQ(state->selectedDeckTotal(), 11);
  click("deck-card-pile-TW08-810");
  EXPECT_EQ(state->selectedDeckTotal(), 10);
  click("deck-card-pile-TW08-813", Qt::RightButton);
  EXPECT_EQ(state->selectedDeckTotal(), 6);
  EXPECT_TRUE(test::waitUntil([&] { return scene->find("deck-card-pile-TW08-813") == nullptr; }));
  // The leader stays while the deck has other cards.
  click("deck-card-pile-TW08-901");
  EXPECT_NE(scene->find("deck-card-pile-TW08-901"), nullptr);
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

  // In Stats mode the piles ignore clicks.
  click("deck-builder-mode-stats");
  EXPECT_EQ(state->builderModeText(), "stats");
  click("deck-card-pile-TW08-810");
  EXPECT_EQ(state->selectedDeckTotal(), 6);
  click("deck-builder-mode-edit");
  EXPECT_EQ(state->builderModeText(), "edit");
}

TEST_F(DeckBuilderViews, TheSortAndFormatMenusAndTheSeparateToggleChooseForThePage) {
  ASSERT_NE(state, nullptr);
  ASSERT_NE(shown("deck-sort-selector"), nullptr);
  EXPECT_EQ(scene->find("deck-sort-option-cost"), nullptr);
  click("deck-sort-selector");
  ASSERT_NE(shown("deck-sort-option-cost"), nullptr);
  QTest::qWait(250);
  EXPECT_TRUE(test::saveScreenshot(scene->window().grabWindow(), "deck_builder_sort_menu.png"));
  click("deck-sort-option-cost");
  EXPECT_EQ(state->sortModeText(), "cost");
  EXPECT_TRUE(test::waitUntil([&] { return textOf("deck-sort-selector-label") == "Sort: Cost"; }));

  const auto format = state->formatFilterText();
  click("deck-format-selector");
  click("deck-format-option-extra");
  EXPECT_EQ(state->formatFilterText(), "extra");
  EXPECT_NE(format, "extra");

  const bool separate = state->separateEventStage();
  click("deck-separate-event-stage");
  EXPECT_EQ(state->separateEventStage(), !separate);
}

}  // namespace deck_builder_views_test
}  // namespace zelk::online::decks
