/*
 * Checks the deck search overlay step by step: the grid arithmetic, the model's answers to taps
 * and hovers, the same taps wired to a controller, and the drawn page under mouse clicks. The
 * tests share two builders, one giving cards d0, d1 and so on, the other a choice that names the
 * valid ids. The model's setInput brings the two together, so the choice decides whether a tap on
 * a shown card selects it or is rejected. Actions must be set before the first tap, because the
 * tests see the model's answers only through them.
 */
#include "game_scene/views/scene_deck_search_overlay.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include "support/quick_scene.h"
#include "support/scene_choice_fixture.h"
#include "support/screenshots.h"
#include "support/wait.h"

namespace zelk::online::game_scene::views {
namespace scene_deck_search_overlay_test {

constexpr QSizeF designCard{99.46, 138.25};
// Comes to 15.9136, so half of it, 7.9568, is above the floor of 4 and becomes the spacing in the
// grids built with it.
constexpr double designGap = 0.16 * 99.46;

std::vector<SceneHandCard> searched(int count) {
  std::vector<SceneHandCard> cards;
  for (int i = 0; i < count; ++i) {
    // Counting from 10 keeps the card number at three digits for up to 90 cards: i = 0 gives
    // TW01-010 and i = 11 gives TW01-021.
    cards.push_back({.instanceId = "d" + std::to_string(i), .cardId = "TW01-0" + std::to_string(10 + i)});
  }
  return cards;
}

// The ids passed in are the valid ones. A card that is shown but not named here is refused when
// tapped.
engine::PendingEffectChoiceView searchChoice(std::vector<std::string> valid) {
  auto choice = test::sceneChoice("p1", engine::PendingEffectChoiceZone::deckSearch);
  std::vector<engine::PendingEffectTargetView> targets;
  for (auto& id : valid) targets.push_back({.instanceId = id, .ownerPlayerId = "me"});
  choice.targets = engine::ImmutableList<engine::PendingEffectTargetView>(std::move(targets));
  return choice;
}

TEST(SceneDeckSearchGrid, ColumnsFollowTheTableWidthUpToSeven) {
  const auto wide = sceneDeckSearchGrid(12, designCard, designGap, 1400, 900);
  EXPECT_EQ(wide.columns, 7);
  EXPECT_EQ(wide.rows, 2);
  EXPECT_DOUBLE_EQ(wide.spacing, std::max(0.5 * designGap, 4.0));
  // Seven cards have six gaps between them: 696.22 + 47.7408 = 743.9608, well inside the table's
  // 1400.
  EXPECT_DOUBLE_EQ(wide.contentWidth, 7 * 99.46 + 6 * wide.spacing);
  EXPECT_DOUBLE_EQ(wide.contentHeight, 2 * 138.25 + wide.spacing);
  // The two rows need 284.4568, and a table 900 high leaves 836.3456 after four gaps, so
  // everything fits.
  EXPECT_FALSE(wide.scrolls);

  const auto narrow = sceneDeckSearchGrid(12, designCard, designGap, 60, 900);
  // A table of 60 is narrower than one card, yet the grid keeps one column at full card width
  // instead of dropping to zero.
  EXPECT_EQ(narrow.columns, 1);
  EXPECT_DOUBLE_EQ(narrow.contentWidth, 99.46);

  // A short table scrolls, and never shows less than one card's height.
  const auto shortTable = sceneDeckSearchGrid(12, designCard, designGap, 1400, 300);
  EXPECT_TRUE(shortTable.scrolls);
  // Four gaps are held back from the table height: 300 - 63.6544 = 236.3456, less than the
  // 284.4568 of content, hence the scrolling.
  EXPECT_DOUBLE_EQ(shortTable.viewportHeight, 300 - 4 * designGap);
  // Here 50 - 63.6544 is negative, so the card height takes over as the lower limit.
  EXPECT_DOUBLE_EQ(sceneDeckSearchGrid(3, designCard, designGap, 1400, 50).viewportHeight, 138.25);
  // A small gap still spaces the cards by 4.
  EXPECT_DOUBLE_EQ(sceneDeckSearchGrid(3, designCard, 2, 1400, 900).spacing, 4);
}

TEST(SceneDeckSearchOverlay, TapsSelectValidCardsRejectOthersAndIgnoreFlyingOnes) {
  SceneDeckSearchOverlayModel model;
  std::vector<std::string> calls;
  model.setActions({.select = [&](const std::string& id) { calls.push_back("select " + id); },
                    .reject = [&](const std::string& id) { calls.push_back("reject " + id); },
                    .showPreview = [&](const QVariantMap& p) { calls.push_back("show " + p.value("sceneCardId").toString().toStdString()); },
                    .hidePreview = [&](const std::string& id) { calls.push_back("hide " + id); }});
  const auto choice = searchChoice({"d1"});
  // Each card gets a different role: d0 is shown but not valid, d1 is valid, and d2 is in the
  // flying set.
  model.setInput(searched(3), &choice, designCard, designGap, {"d2"});
  ASSERT_EQ(model.tiles()->count(), 3);
  EXPECT_EQ(model.tiles()->row(0).value("key").toString(), "game-scene-deck-search-card-d0");
  EXPECT_TRUE(model.tiles()->row(1).value("targetable").toBool());
  EXPECT_TRUE(model.tiles()->row(2).value("masked").toBool());
  EXPECT_FALSE(model.tiles()->row(2).value("previewable").toBool());
  model.tap("d1");
  model.tap("d0");
  model.tap("d2");
  model.hoverEnter("d0");
  model.hoverExit("d0");
  model.hoverEnter("d2");
  // The order matters as well as the content. Nothing is recorded for d2, neither for its tap nor
  // for its hover.
  EXPECT_EQ(calls, (std::vector<std::string>{"select d1", "reject d0", "show d0", "hide d0"}));

  // A null choice means no search is open, so the overlay hides even though cards are still passed
  // in.
  model.setInput(searched(3), nullptr, designCard, designGap, {});
  EXPECT_FALSE(model.shown());
}

using DeckSearchControllerTest = test::SceneChoiceTest;

TEST_F(DeckSearchControllerTest, ARefusedCardTellsThePlayerToChooseAValidOne) {
  auto choice = searchChoice({"d1"});
  auto pending = effectFor(choice);
  // Both cards are revealed by the effect, but the choice names just d1, so d0 can be seen and
  // still be refused.
  pending.revealedCards = {test::sceneCard("d0", "TW01-010"), test::sceneCard("d1", "TW01-011")};
  open(choice, pending);
  SceneDeckSearchOverlayModel model;
  model.setActions(SceneDeckSearchActions::forController(*controller));
  model.setInput(searched(2), &choice, designCard, designGap, {});
  model.tap("d0");
  EXPECT_EQ(error(), "Choose a valid card from your deck.");
  // The refusal ends in the message; nothing may reach the session.
  EXPECT_TRUE(session.submitted.empty());
}

const QByteArray overlayPage = R"(
import QtQuick
import ZelkOnline

Rectangle {
    color: "#1b5e20"
    required property SceneDeckSearchOverlayModel overlayModel
    SceneDeckSearchOverlay { anchors.fill: parent; overlayModel: parent.overlayModel }
}
)";

TEST(SceneDeckSearchOverlay, TwelveCardsShowInRowsOfSevenAndFiveAndTheBackdropTakesClicks) {
  SceneDeckSearchOverlayModel model;
  int rejects = 0;
  int selects = 0;
  model.setActions({.select = [&](const std::string&) { ++selects; }, .reject = [&](const std::string&) { ++rejects; }});
  const auto choice = searchChoice({"d3"});
  model.setInput(searched(12), &choice, designCard, designGap, {});
  // The model is declared before the scene, so it outlives the page that points to it.
  test::QuickScene scene(overlayPage, {1200, 760}, {{"overlayModel", QVariant::fromValue(static_cast<QObject*>(&model))}});
  ASSERT_NE(scene.find("game-scene-deck-search-backdrop"), nullptr);
  auto* viewer = scene.find("game-scene-deck-search-viewer");
  ASSERT_NE(viewer, nullptr);
  const double s = std::max(0.5 * designGap, 4.0);
  EXPECT_NEAR(viewer->width(), 7 * 99.46 + 6 * s, 0.01);

  auto* first = scene.find("game-scene-deck-search-card-d0");
  auto* seventh = scene.find("game-scene-deck-search-card-d6");
  auto* eighth = scene.find("game-scene-deck-search-card-d7");
  ASSERT_TRUE(first && seventh && eighth);
  const auto at = [](QQuickItem* item) { return item->mapToScene({0, 0}); };
  EXPECT_NEAR(at(seventh).y(), at(first).y(), 0.01);
  EXPECT_NEAR(at(eighth).x(), at(first).x(), 0.01) << "the short row starts at the left";
  // One row down is a card height plus the spacing: 138.25 + 7.9568 = 146.2068.
  EXPECT_NEAR(at(eighth).y() - at(first).y(), 138.25 + s, 0.01);

  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-deck-search-card-d0"));
  EXPECT_TRUE(test::waitUntil([&] { return rejects == 1; }));
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, scene.centerOf("game-scene-deck-search-card-d3"));
  EXPECT_TRUE(test::waitUntil([&] { return selects == 1; }));
  QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, QPoint(10, 10));
  // The backdrop click should cause nothing, and there is no event to wait for, so a stray
  // callback gets 50 ms to show up before the count is checked.
  QTest::qWait(50);
  EXPECT_EQ(rejects + selects, 2);
  EXPECT_TRUE(scene.find("game-scene-deck-search-overlay")->isVisible());
  EXPECT_TRUE(test::saveScreenshot(scene.window().grabWindow(), "scene-deck-search-overlay.png"));
}

}  // namespace scene_deck_search_overlay_test
}  // namespace zelk::online::game_scene::views
