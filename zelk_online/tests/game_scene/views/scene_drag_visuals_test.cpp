/*
 * Checks the numbers and labels behind a dragged item, without drawing anything. The first test
 * covers how a group of cards is spread over a given width. The second follows a payload through
 * draggedCardVisualFor, which picks what to show, and then draggedCardVisualRow, which turns that
 * visual plus the selection and gather data into a row of plain values.
 */
#include "game_scene/views/scene_drag_visuals.h"

#include <gtest/gtest.h>

#include <limits>

namespace zelk::online::game_scene::views {
namespace scene_drag_visuals_test {

TEST(SceneDragVisuals, DonGroupSpreadsAcrossItsWidth) {
  const auto five = draggedDonGroupLayout(5, {300, 138.25});
  EXPECT_DOUBLE_EQ(five.cardWidth, 99.46);
  // The first card takes its full width and the rest share what is left: (300 - 99.46) / 4 =
  // 50.135. The last card then starts at 200.54 and ends exactly at 300.
  EXPECT_DOUBLE_EQ(five.step, 50.135);
  EXPECT_DOUBLE_EQ(five.lefts.back(), 4 * 50.135);
  EXPECT_DOUBLE_EQ(draggedDonGroupLayout(1, {300, 138.25}).step, 0);
  // Three cards in a width of 50 would give a negative step, (50 - 99.46) / 2, so it is held at 0
  // and the cards stack.
  EXPECT_DOUBLE_EQ(draggedDonGroupLayout(3, {50, 138.25}).step, 0);
  EXPECT_TRUE(draggedDonGroupLayout(0, {300, 138.25}).lefts.empty());
  // An infinite height cannot size a card, so the layout falls back to 99.46 by 138.25.
  const auto unbounded = draggedDonGroupLayout(2, {300, std::numeric_limits<double>::infinity()});
  EXPECT_DOUBLE_EQ(unbounded.cardWidth, 99.46);
  EXPECT_DOUBLE_EQ(unbounded.cardHeight, 138.25);
}

TEST(SceneDragVisuals, APayloadWithoutItsCardStillDraws) {
  SceneDragPayload payload{.kind = SceneDragItemKind::boardCard, .itemId = "c7"};
  const auto board = draggedCardVisualFor(payload, 0.5);
  EXPECT_EQ(board.kind, DraggedCardVisual::Kind::catalogCard);
  // With no card to name, the item id serves as the label.
  EXPECT_EQ(board.label, "c7");
  EXPECT_FALSE(board.rested);
  EXPECT_TRUE(board.effectLabels.empty());
  EXPECT_DOUBLE_EQ(board.badgeScale, 0.5);

  SceneBoardCard card{.instanceId = "c7", .cardId = "TW01-001", .rested = true};
  card.attachedDonIds = ImmutableList<std::string>(std::vector<std::string>{"d1", "d2"});
  const auto rested = draggedCardVisualFor(SceneDragPayload::board(card, false, false), 0.5);
  EXPECT_TRUE(rested.rested);
  EXPECT_EQ(rested.attachedDonCount, 2u);

  const auto hand = draggedCardVisualFor({.kind = SceneDragItemKind::handCard, .itemId = "h1"}, 0.5);
  // The scale of 0.5 passed in applies to board cards; a hand card keeps its badges at 1.
  EXPECT_DOUBLE_EQ(hand.badgeScale, 1);
  EXPECT_EQ(hand.label, "h1");

  const auto dons = draggedCardVisualFor(SceneDragPayload::don({"don-1", true}), 0.5);
  EXPECT_EQ(dons.kind, DraggedCardVisual::Kind::donGroup);
  using namespace std::chrono_literals;
  const QVariantMap row = draggedCardVisualRow(dons, {.selectedDonIds = {"don-1"},
                                                      .gatherOffsetsByDonId = {{"don-1", {3, 4}}},
                                                      .gatherStartedAt = 1'000'000us});
  const QVariantMap don = row.value("dons").toList().first().toMap();
  EXPECT_TRUE(don.value("selected").toBool());
  EXPECT_DOUBLE_EQ(don.value("gatherX").toDouble(), 3);
  EXPECT_DOUBLE_EQ(don.value("gatherY").toDouble(), 4);
  // The start time leaves the row as a count of microseconds, so one second reads 1'000'000.
  EXPECT_DOUBLE_EQ(don.value("gatherStartedAt").toDouble(), 1'000'000);
  EXPECT_EQ(don.value("gatherDuration").toInt(), 230);
}

}  // namespace scene_drag_visuals_test
}  // namespace zelk::online::game_scene::views
