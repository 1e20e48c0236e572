/*
 * Checks the list of cards that one side of the board paints. A layer is built from a first input
 * and told of later ones through update, which compares the two and records at the given time
 * which cards began to turn. Reading entries with the current input then gives paint order, boxes
 * and flags. A card that turns in place also snaps its box, and that snap lasts until clearSnaps
 * is called.
 */
#include "game_scene/views/scene_board_card_layer.h"

#include <gtest/gtest.h>

namespace zelk::online::game_scene::views {
namespace scene_board_card_layer_test {

using namespace std::chrono_literals;

SceneBoardCard boardCard(const std::string& id, bool rested = false) {
  return SceneBoardCard{.instanceId = id, .cardId = "TW01-001", .rested = rested};
}

// The board starts at (100, 50) and not at the origin, so a rect left in scene coordinates would
// show up in the results. An opponent's input is mirrored too.
SceneBoardCardLayerInput input(std::vector<SceneBoardCard> characters, bool isOpponent = false) {
  SceneBoardCardLayerInput in;
  in.player.playerId = "p1";
  in.player.leader = boardCard("leader");
  in.player.characters = ImmutableList<SceneBoardCard>(std::move(characters));
  in.isOpponent = isOpponent;
  in.mirrored = isOpponent;
  in.boardRect = SceneRect::fromLTWH(100, 50, 700, 495);
  in.duration = 200ms;
  return in;
}

std::vector<std::string> ids(const std::vector<SceneBoardCardEntry>& entries) {
  std::vector<std::string> result;
  for (const auto& entry : entries) result.push_back(entry.id);
  return result;
}

// Later entries paint over earlier ones. The own Characters are reversed, the opponent's keep
// their order, and a targetable card moves to the end whichever side's order applies to the rest:
// c2 goes from the middle to the top.
TEST(SceneBoardCardLayer, OwnCharactersPaintLastToFirstAndPromotedCardsOnTop) {
  auto in = input({boardCard("c1"), boardCard("c2"), boardCard("c3")});
  SceneBoardCardLayer layer(in);
  EXPECT_EQ(ids(layer.entries(in)), (std::vector<std::string>{"leader", "c3", "c2", "c1"}));
  in.targetableIds = {"c2"};
  EXPECT_EQ(ids(layer.entries(in)), (std::vector<std::string>{"leader", "c3", "c1", "c2"}));
  auto opponent = input({boardCard("c1"), boardCard("c2")}, true);
  EXPECT_EQ(ids(SceneBoardCardLayer(opponent).entries(opponent)), (std::vector<std::string>{"leader", "c1", "c2"}));
}

TEST(SceneBoardCardLayer, ACardRestingInPlaceSnapsItsBoxAndTurns) {
  auto before = input({boardCard("c1")});
  SceneBoardCardLayer layer(before);
  auto after = input({boardCard("c1", true)});
  layer.update(after, 1s);
  const auto entries = layer.entries(after);
  const auto& c1 = entries[1];
  EXPECT_FALSE(c1.animate);
  EXPECT_TRUE(c1.rested);
  EXPECT_GT(c1.rect.width(), c1.rect.height());
  ASSERT_TRUE(c1.restAnimation.has_value());
  EXPECT_EQ(c1.restAnimation->direction, SceneCardRestAnimationDirection::toRested);
  // 100 ms of the 200 ms have passed, so the card is half turned.
  EXPECT_DOUBLE_EQ(sceneCardRestTurnAt(*c1.restAnimation, after.duration, 1s + 100ms), 0.5);
  // The request to clear is handed out once, but the entry stays unanimated until clearSnaps runs.
  EXPECT_TRUE(layer.takeSnapClearing());
  EXPECT_FALSE(layer.takeSnapClearing());
  layer.clearSnaps();
  EXPECT_TRUE(layer.entries(after)[1].animate);

  // Set active halfway: the way back takes half the duration.
  layer.update(before, 1s + 100ms);
  // The way back starts from the half turn already reached, so it needs 100 ms: it ends at 1s +
  // 200ms and is still short of 1 a millisecond earlier.
  const auto back = *layer.entries(before)[1].restAnimation;
  EXPECT_EQ(back.direction, SceneCardRestAnimationDirection::toActive);
  EXPECT_DOUBLE_EQ(back.start(), 0.5);
  EXPECT_DOUBLE_EQ(sceneCardRestProgress(back, before.duration, 1s + 200ms), 1);
  EXPECT_LT(sceneCardRestProgress(back, before.duration, 1s + 199ms), 1);
}

TEST(SceneBoardCardLayer, ZeroDurationTurnsAtOnceAndCardsRestedAtCreationDoNotTurn) {
  auto before = input({boardCard("c1"), boardCard("c2", true)});
  SceneBoardCardLayer layer(before);
  EXPECT_FALSE(layer.entries(before)[1].restAnimation.has_value());
  auto after = input({boardCard("c1", true), boardCard("c2", true)});
  after.duration = 0us;
  layer.update(after, 1s);
  // Own cards are listed last to first, so c1 stands at index 2 after the leader and c2.
  const auto entry = layer.entries(after)[2];
  ASSERT_EQ(entry.id, "c1");
  // No time has passed and the duration is zero, yet the turn must read as finished and not as 0 /
  // 0.
  EXPECT_DOUBLE_EQ(sceneCardRestTurnAt(*entry.restAnimation, after.duration, 1s), 1);
}

// The card itself is not rested in either input; the attacker's id alone turns it.
TEST(SceneBoardCardLayer, TheChosenAttackerIsDrawnRestedAndTurns) {
  auto before = input({boardCard("c1")});
  SceneBoardCardLayer layer(before);
  auto choosing = before;
  choosing.attackingCardId = "c1";
  layer.update(choosing, 1s);
  const auto entry = layer.entries(choosing)[1];
  EXPECT_TRUE(entry.rested);
  EXPECT_TRUE(entry.restAnimation.has_value());
}

TEST(SceneBoardCardLayer, DragPayloadsOnlyOnTheOwnSideAndNotInTrainingWithoutDrag) {
  auto own = input({boardCard("c1")});
  EXPECT_TRUE(SceneBoardCardLayer(own).entries(own)[1].draggable);
  auto opponent = input({boardCard("c1")}, true);
  EXPECT_FALSE(SceneBoardCardLayer(opponent).entries(opponent)[1].draggable);
  own.trainingControls = true;
  EXPECT_FALSE(SceneBoardCardLayer(own).entries(own)[1].draggable);
  own.trainingDragAllowed = true;
  EXPECT_TRUE(SceneBoardCardLayer(own).entries(own)[1].draggable);
}

TEST(SceneBoardCardLayer, SelectionTargetsAndMotionOrigins) {
  auto in = input({boardCard("c1"), boardCard("c2")});
  in.selection.selectedOwnBoardInstanceId = "c1";
  in.selectedIds = {"c2"};
  in.targetableIds = {"c2", "leader"};
  in.hiddenIds = {"leader"};
  in.laneMotionOrigins["c2"] = {.zone = "board", .sourceRect = SceneRect::fromLTWH(150, 60, 10, 10), .ordinal = 7};
  SceneBoardCardLayer layer(in);
  const auto entries = layer.entries(in);
  // The result is dereferenced at once, so the id has to be in the list.
  const auto find = [&](const std::string& id) { return *std::ranges::find(entries, id, &SceneBoardCardEntry::id); };
  EXPECT_TRUE(find("c1").selected);
  // A target that is already selected is no longer marked, while a hidden card such as the leader
  // still is.
  EXPECT_FALSE(find("c2").targetable);
  EXPECT_TRUE(find("leader").targetable);
  EXPECT_TRUE(find("leader").hidden);
  // The origin is given in the scene and returned relative to the board: 150 - 100 = 50 and 60 -
  // 50 = 10, with the size kept.
  EXPECT_EQ(find("c2").fromRect, SceneRect::fromLTWH(50, 10, 10, 10));
  EXPECT_EQ(find("c2").motionId, 7);
}

}  // namespace scene_board_card_layer_test
}  // namespace zelk::online::game_scene::views
