/*
 * Checks the table's geometry with plain numbers and no window. sceneTableFit turns a viewport
 * size into rects, SceneTablePlacement::resolve adds the dock, side panel and preview for a wanted
 * dock height, and sceneTableLayers takes both, with a set of conditions, and lists what is drawn.
 * Most expectations are written in terms of the fit's own gap and rects, so they hold when those
 * change. Some tests move a rect of the fit by hand to get a rail that is too narrow.
 */
#include "game_scene/views/scene_table_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelk::online::game_scene::views {
namespace scene_table_layout_test {

using Kind = SceneTableLayerKind;

std::vector<Kind> kinds(const std::vector<SceneTableLayer>& layers) {
  std::vector<Kind> out;
  for (const auto& layer : layers) out.push_back(layer.kind);
  return out;
}

// Returns the first match as a pointer into the given list, so it is valid only as long as that
// list. On a temporary list the result may be compared with null in the same statement but not
// kept.
const SceneTableLayer* layerOf(const std::vector<SceneTableLayer>& layers, Kind kind) {
  const auto found = std::find_if(layers.begin(), layers.end(), [&](const auto& layer) { return layer.kind == kind; });
  return found == layers.end() ? nullptr : &*found;
}

TEST(SceneTableLayoutTest, SizesThatAreNotFiniteLayOutAsTheDefaultTable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each side falls back on its own: NaN by 500 becomes 1100 by 500, -3 by 800 becomes 1100 by
  // 800, and a zero or infinite pair becomes 1100 by 760.
  for (const SceneSize size : {SceneSize{nan, 500}, SceneSize{inf, inf}, SceneSize{0, 0}, SceneSize{-3, 800}}) {
    const auto fit = sceneTableFit(size);
    EXPECT_EQ(fit.viewportSize.height, size.height > 0 && std::isfinite(size.height) ? size.height : 760);
    EXPECT_EQ(fit.viewportSize.width, 1100);
  }
  EXPECT_NE(sceneTableFit({1600, 900}).layoutMode, SceneTableLayoutMode::mobilePortrait);
}

TEST(SceneTableLayoutTest, TheDockStandsAGapAboveTheBottomAndKeepsToTheRail) {
  const auto fit = sceneTableFit({1600, 900});
  const double g = fit.sceneGap();
  const double height = fit.viewportSize.height;

  const auto none = SceneTablePlacement::resolve(fit, 0);
  EXPECT_EQ(none.actionDockHeight, 0);
  // With no dock the line stays a gap above the bottom, and the max keeps it from rising past the
  // top gap on a very low table.
  EXPECT_DOUBLE_EQ(none.actionDockTop, std::max(g, height - g));

  const auto some = SceneTablePlacement::resolve(fit, 200);
  EXPECT_DOUBLE_EQ(some.actionDockHeight, 200);
  // On a table 900 high this is 700 - g: one gap stays free below the dock.
  EXPECT_DOUBLE_EQ(some.actionDockTop, height - g - 200);
  EXPECT_DOUBLE_EQ(some.rightPanelWidth, fit.rightRailWidth() - 2 * g);
  // The dock fills the panel up to 448.8 and is then centred in the rail, with half of the spare
  // width on each side.
  EXPECT_DOUBLE_EQ(some.actionDockWidth, std::min(some.rightPanelWidth, 448.8));
  EXPECT_DOUBLE_EQ(some.actionDockLeft, fit.rightRailRect.left + (fit.rightRailWidth() - some.actionDockWidth) / 2);
  EXPECT_DOUBLE_EQ(some.rightRailUpperRect.top, 5 * g);
  EXPECT_DOUBLE_EQ(some.rightRailUpperRect.bottom, some.actionDockTop - g);

  // A dock asking for more than the table holds is cut to the table less two gaps.
  const auto tall = SceneTablePlacement::resolve(fit, 10000);
  EXPECT_DOUBLE_EQ(tall.actionDockHeight, height - 2 * g);
  EXPECT_NEAR(tall.actionDockTop, g, 1e-9);
  // A dock that starts at g leaves the space above it ending at 0, higher than its start at 5 * g.
  // The bottom is held at the top instead, so the rect is empty and not negative.
  EXPECT_NEAR(tall.rightRailUpperRect.bottom, 5 * g, 1e-9);
}

TEST(SceneTableLayoutTest, ANarrowRailHasNoPanelNoDockWidthAndNoPreview) {
  auto fit = sceneTableFit({1600, 900});
  const double g = fit.sceneGap();
  // The panel keeps a gap on both sides, so a rail of 1.5 gaps would leave -0.5 gaps; the widths
  // have to stop at 0.
  fit.rightRailRect.right = fit.rightRailRect.left + 1.5 * g;
  // The left rail is too narrow too, so the side panel would go to the right rail.
  fit.opponentBoardRect.left = 1.5 * g;
  const auto placement = SceneTablePlacement::resolve(fit, 120);
  EXPECT_EQ(placement.rightPanelWidth, 0);
  EXPECT_EQ(placement.actionDockWidth, 0);
  EXPECT_EQ(placement.previewPanelRect.width(), 0);
  EXPECT_EQ(placement.previewPanelRect.height(), 0);
  EXPECT_EQ(placement.previewPanelRect.left, placement.rightRailUpperRect.left);
  EXPECT_EQ(placement.desktopChatPanelRect.width(), 0);
  // The side panel is there by default, so its absence comes from its empty rect and not from a
  // condition.
  EXPECT_EQ(layerOf(sceneTableLayers(fit, placement, {}), Kind::desktopSidePanel), nullptr);
}

TEST(SceneTableLayoutTest, ThePreviewIsCardShapedCentredInItsBoxAndCapped) {
  for (const SceneSize size : {SceneSize{1600, 900}, SceneSize{1280, 800}, SceneSize{9000, 6000}}) {
    const auto fit = sceneTableFit(size);
    const auto placement = SceneTablePlacement::resolve(fit, 150);
    const auto& preview = placement.previewPanelRect;
    const auto& upper = placement.rightRailUpperRect;
    ASSERT_GT(preview.height(), 0);
    // The box takes 0.8064 of the upper rail after one gap. The cap takes over once that height
    // passes 1365, since 1365 * 0.8064 = 1100.736.
    const double box = std::min((upper.height() - placement.gap) * 0.8064, 1100.736);
    EXPECT_LE(preview.height(), 1100.736 + 1e-9);
    EXPECT_NEAR(preview.width() / preview.height(), 0.7194213381555153, 1e-12);
    // A preview shorter than its box has half of the slack above it: a box of 500 with a preview
    // of 400 starts 50 down.
    EXPECT_NEAR(preview.top, upper.top + std::max(0.0, (box - preview.height()) / 2), 1e-9);
    EXPECT_NEAR(preview.centerX(), fit.rightRailRect.centerX(), 1e-9);
  }
}

TEST(SceneTableLayoutTest, TheSidePanelUsesTheLeftRailUnlessItIsTooNarrow) {
  const auto wide = sceneTableFit({1900, 900});
  ASSERT_EQ(wide.layoutMode, SceneTableLayoutMode::threeColumn);
  const double g = wide.sceneGap();
  const auto left = SceneTablePlacement::resolve(wide, 150);
  // In the left rail the log keeps a gap to the table's edge and to the board, and fills the
  // height between the public second hand and the revealed cards.
  EXPECT_DOUBLE_EQ(left.combatLogRect.left, g);
  EXPECT_DOUBLE_EQ(left.combatLogRect.right, wide.boardLeft() - g);
  EXPECT_DOUBLE_EQ(left.combatLogRect.top, wide.publicSecondHandRect.bottom);
  EXPECT_DOUBLE_EQ(left.combatLogRect.bottom, wide.revealedCardsRect.top);
  EXPECT_LE(left.desktopChatPanelRect.width(), 364);
  EXPECT_NEAR(left.desktopChatPanelRect.centerX(), left.combatLogRect.centerX(), 1e-9);

  // g not below board left - g: the panel moves below the preview, in the right rail.
  auto narrow = wide;
  // The exact limit: the panel would run from g to 2 * g - g, so its width is 0. Equality already
  // counts as too narrow.
  narrow.opponentBoardRect.left = 2 * g;
  const auto right = SceneTablePlacement::resolve(narrow, 150);
  const auto& upper = right.rightRailUpperRect;
  EXPECT_DOUBLE_EQ(right.combatLogRect.left, upper.left);
  EXPECT_DOUBLE_EQ(right.combatLogRect.bottom, upper.bottom);
  // The log starts a gap below the preview's share of the rail. With 510 of height and a gap of 10
  // that is 500 * 0.8064 + 10 = 413.2 down, and the min keeps it inside a rail that is very low.
  EXPECT_DOUBLE_EQ(right.combatLogRect.top,
                   std::min(upper.bottom, upper.top + (upper.height() - g) * 0.8064 + g));
  EXPECT_GE(right.desktopChatPanelRect.left, narrow.rightRailRect.left);
}

TEST(SceneTableLayoutTest, LayersComeInTheirOrderAndOnlyWhenTheirConditionHolds) {
  const auto fit = sceneTableFit({1600, 900});
  const auto placement = SceneTablePlacement::resolve(fit, 150);
  // With no condition set, seven layers remain, in drawing order from the boards up to the dock.
  const auto always = sceneTableLayers(fit, placement, {});
  EXPECT_EQ(kinds(always), (std::vector<Kind>{Kind::opponentBoard, Kind::ownBoard, Kind::opponentHand,
                                               Kind::desktopSidePanel, Kind::playerHand, Kind::flights,
                                               Kind::actionDock}));

  // Turns on every optional layer: twelve more on top of the seven. The drag kind and the item id
  // together make one layer, and both go into its key.
  SceneTableLayerConditions every;
  every.opponentPublicSecondHand = true;
  every.showRevealedStrip = true;
  every.preparedHandStrip = true;
  every.dragKind = "boardCard";
  every.dragItemId = "c1";
  every.combatArrow = true;
  every.gameOverResult = true;
  every.showClock = true;
  every.menuNotification = true;
  every.totalSpectatorCount = 2;
  every.discardViewerOpen = true;
  every.deckSearch = true;
  every.cardPreview = true;
  const auto all = sceneTableLayers(fit, placement, every);
  ASSERT_EQ(all.size(), 19u);
  // The enum values start at 1 and follow the drawing order, so the layer at index 0 has the value
  // 1. A kind put in the middle of the enum moves the fixed indexes used below.
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(static_cast<int>(all[i].kind), static_cast<int>(i) + 1);
  EXPECT_EQ(all[9].key, "game-scene-active-drag-boardCard:c1");
  EXPECT_EQ(all[0].key, "game-scene-board-opponent-frame");
  EXPECT_EQ(all[1].key, "game-scene-board-self-frame");
  EXPECT_EQ(all[17].key, "game-scene-action-dock");
  EXPECT_EQ(all[18].rect, placement.previewPanelRect);

  // The dot sits 3 further out than the spectator count: for a card 100 wide its inset is 16 - 3 =
  // 13, while the count starts at 16.
  const double inset = 0.16 * fit.cardSize.width - 3;
  const auto* dot = layerOf(all, Kind::menuNotification);
  EXPECT_EQ(dot->key, "game-scene-menu-notification");
  EXPECT_DOUBLE_EQ(dot->rect.top, inset);
  EXPECT_DOUBLE_EQ(dot->rect.right, fit.viewportSize.width - inset);
  EXPECT_DOUBLE_EQ(dot->rect.width(), 11);
  EXPECT_DOUBLE_EQ(dot->rect.height(), 11);
  EXPECT_DOUBLE_EQ(layerOf(all, Kind::spectatorCount)->rect.top, 0.16 * fit.cardSize.width);

  // The dock goes with the training tools and the count with the last spectator, each alone.
  const struct {
    bool training;
    int spectators;
    bool dock;
    bool count;
  } cases[] = {{false, 0, true, false}, {true, 1, false, true}, {true, 0, false, false}, {false, 1, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "training " << c.training << ", spectators " << c.spectators);
    // The same conditions object serves all passes, so both fields are set each time and nothing
    // is left over from the row before.
    every.trainingToolsActive = c.training;
    every.totalSpectatorCount = c.spectators;
    const auto layers = sceneTableLayers(fit, placement, every);
    EXPECT_EQ(layerOf(layers, Kind::actionDock) != nullptr, c.dock);
    EXPECT_EQ(layerOf(layers, Kind::spectatorCount) != nullptr, c.count);
  }
}

TEST(SceneTableLayoutTest, ALaneDrawsItsOwnDragWhileTheCardStaysInIt) {
  const struct {
    const char* kind;
    bool inLane;
    bool drawn;
  } cases[] = {{"handCard", true, false}, {"costDon", true, false}, {"handCard", false, true},
               {"costDon", false, true},  {"boardCard", true, true}};
  // Cards from the hand and DON from the cost area are drawn by the table only once they leave
  // their lane, or they would appear twice. A board card is drawn by the table even while it is
  // still in its lane.
  for (const auto& c : cases) EXPECT_EQ(sceneTableDrawsDragVisual(c.kind, c.inLane), c.drawn) << c.kind;
}

TEST(SceneTableLayoutTest, TheArrowScalesWithTheCard) {
  const auto fit = sceneTableFit({1600, 900});
  // Both sizes are shares of the card's width: a card 100 wide gets a stroke of 6 and a head of
  // 42.
  EXPECT_DOUBLE_EQ(sceneTableArrowStroke(fit), 0.06 * fit.cardSize.width);
  EXPECT_DOUBLE_EQ(sceneTableArrowHead(fit), 0.42 * fit.cardSize.width);
}

}  // namespace scene_table_layout_test
}  // namespace zelk::online::game_scene::views
