/*
 * Checks which card or area a drop point hits, first with rectangles set by hand and then with
 * geometry built from a table fit and a scene. The second part computes its expected rectangles
 * from ScenePlaymatLayout, moves them from board to table coordinates and adds a margin where one
 * applies. It therefore checks how fromTable combines the layout, not the layout numbers
 * themselves.
 */
#include "game_scene/scene_drop_geometry.h"

#include <gtest/gtest.h>

#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace scene_drop_geometry_test {

TEST(SceneDropGeometryTest, TheLastListedTargetWinsWhereTargetsOverlap) {
  SceneDropGeometry geometry;
  geometry.ownTargets = {{"leader", true, {0, 0, 100, 100}}, {"c1", false, {50, 0, 150, 100}},
                         {"c2", false, {60, 0, 160, 100}}};
  // At x 70 all three rectangles overlap, and c2 wins because it is listed last.
  EXPECT_EQ(geometry.selfTargetAt(70, 50)->instanceId, "c2");
  EXPECT_EQ(geometry.selfTargetAt(10, 50)->instanceId, "leader");
  // The leader is the only target at this point, and the character lookup passes over it.
  EXPECT_EQ(geometry.selfCharacterTargetAt(10, 50), std::nullopt);
  // A point on a right or bottom edge lies outside.
  EXPECT_EQ(geometry.selfTargetAt(160, 50), std::nullopt);
  EXPECT_EQ(geometry.selfTargetAt(70, 100), std::nullopt);
}

TEST(SceneDropGeometryTest, HandCardsAreAcceptedWhereTheirKindIsPlayed) {
  SceneDropGeometry geometry;
  geometry.characterAreaRect = {0, 0, 500, 140};
  // Inflating by 2 moves the left edge from 580 to 578, which is why a drop at x 579 is accepted
  // below.
  geometry.trashRect = geometry.eventRect = SceneRect{580, 330, 690, 480}.inflate(2);
  const TidewakeCardsById cardsById{{"TW01-010", test::sceneCharacter("TW01-010", "Harbor Scout")},
                                    {"TW01-050", test::sceneEvent("TW01-050", "Sudden Squall")}};
  const auto event = SceneHandCard::fromGameCard(test::sceneCard("e1", "TW01-050"), cardsById);
  const auto character = SceneHandCard::fromGameCard(test::sceneCard("h1", "TW01-010"), cardsById);
  EXPECT_TRUE(geometry.acceptsHandCardDrop(&event, 579, 400));
  // This point lies in the character area, so the event is refused there while the character is
  // accepted at the same spot.
  EXPECT_FALSE(geometry.acceptsHandCardDrop(&event, 100, 50));
  EXPECT_TRUE(geometry.acceptsHandCardDrop(&character, 100, 50));
  EXPECT_FALSE(geometry.acceptsHandCardDrop(nullptr, 100, 50));
  // The result takes the smallest left and top and the largest right and bottom: -2 and 30 come
  // from the second rectangle, 5 and 10 from the first.
  EXPECT_EQ(boundingSceneRect({{0, 5, 10, 10}, {-2, 8, 4, 30}}), (SceneRect{-2, 5, 10, 30}));
}

}  // namespace scene_drop_geometry_test
}  // namespace zelk::online::game_scene

namespace zelk::online::game_scene {
namespace scene_drop_geometry_test {

// Only the id is set, because a drop target carries just an id, a leader flag and a rectangle.
SceneBoardCard boardCard(const std::string& id) { return SceneBoardCard{.instanceId = id}; }

TEST(SceneDropGeometryTest, TheTableFitPlacesTheDropAreasOnBothPlaymats) {
  const auto fit = SceneTableFit::resolve({1400, 900}, true, false);
  SceneViewModel scene;
  scene.self.leader = boardCard("me-leader");
  scene.self.lifeCount = 0;
  // Six characters are one more than the five slots, so the last one must end up without a target.
  // pushBack returns the longer list, so its result has to be assigned back.
  for (int i = 1; i <= 6; ++i) scene.self.characters = scene.self.characters.pushBack(boardCard("c" + std::to_string(i)));
  scene.opponent.leader = boardCard("them-leader");
  scene.opponent.characters = {boardCard("o1")};
  const auto geometry = SceneDropGeometry::fromTable(fit, scene);

  const double margin = fit.sceneGap() / 4;
  const auto own = ScenePlaymatLayout::resolve(fit.selfBoardRect.size());
  // Layout rectangles are relative to the board's own corner; without this shift they could not be
  // compared with table coordinates.
  const auto onOwnBoard = [&](const SceneRect& rect) {
    return rect.translate(fit.selfBoardRect.left, fit.selfBoardRect.top);
  };
  // One leader plus five characters makes six; c6 has no slot and is dropped. The leader comes
  // first, so index 5 is c5.
  ASSERT_EQ(geometry.ownTargets.size(), 6u);
  EXPECT_EQ(geometry.ownTargets[0],
            (SceneBoardDropTarget{"me-leader", true, onOwnBoard(own.zoneRect(ScenePlaymatZone::leader)).inflate(margin)}));
  EXPECT_EQ(geometry.ownTargets[5].instanceId, "c5");
  EXPECT_EQ(geometry.characterSlotRects.size(), 5u);
  // The slots are joined first and the margin is added once, around the whole area.
  EXPECT_EQ(geometry.characterAreaRect, boundingSceneRect(geometry.characterSlotRects).inflate(margin));
  EXPECT_EQ(geometry.eventRect, geometry.trashRect);
  EXPECT_EQ(geometry.trashRect, onOwnBoard(own.zoneRect(ScenePlaymatZone::trash)).inflate(margin));
  // No Life left still leaves one card's place to drop on.
  EXPECT_EQ(geometry.lifeRect, onOwnBoard(own.lifeRects(1)[0]).inflate(margin));
  // Unlike the drop areas above, the cost area and hand lanes get no margin.
  EXPECT_EQ(geometry.costAreaLaneRect, onOwnBoard(own.costAreaLaneRect()));
  EXPECT_EQ(geometry.handLaneRect, fit.selfHandRect);

  const auto opponent = ScenePlaymatLayout::resolve(fit.opponentBoardRect.size());
  ASSERT_EQ(geometry.opponentTargets.size(), 2u);
  EXPECT_EQ(geometry.opponentTargets[1].rect, opponent.characterRects(true)[0]
                                                  .translate(fit.opponentBoardRect.left, fit.opponentBoardRect.top)
                                                  .inflate(margin));
  // The opponent's first Character slot lies on the right of its mirrored board.
  EXPECT_GT(geometry.opponentTargets[1].rect.left, geometry.opponentTargets[0].rect.left);
}

}  // namespace scene_drop_geometry_test
}  // namespace zelk::online::game_scene
