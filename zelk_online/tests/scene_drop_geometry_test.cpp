#include "game_scene/scene_drop_geometry.h"

#include <gtest/gtest.h>

#include "support/scene_fixtures.h"

namespace zelk::online::game_scene {
namespace {

TEST(SceneDropGeometryTest, TheLastListedTargetWinsWhereTargetsOverlap) {
  SceneDropGeometry geometry;
  geometry.ownTargets = {{"leader", true, {0, 0, 100, 100}}, {"c1", false, {50, 0, 150, 100}},
                         {"c2", false, {60, 0, 160, 100}}};
  EXPECT_EQ(geometry.selfTargetAt(70, 50)->instanceId, "c2");
  EXPECT_EQ(geometry.selfTargetAt(10, 50)->instanceId, "leader");
  EXPECT_EQ(geometry.selfCharacterTargetAt(10, 50), std::nullopt);
  // A point on a right or bottom edge lies outside.
  EXPECT_EQ(geometry.selfTargetAt(160, 50), std::nullopt);
  EXPECT_EQ(geometry.selfTargetAt(70, 100), std::nullopt);
}

TEST(SceneDropGeometryTest, HandCardsAreAcceptedWhereTheirKindIsPlayed) {
  SceneDropGeometry geometry;
  geometry.characterAreaRect = {0, 0, 500, 140};
  geometry.trashRect = geometry.eventRect = SceneRect{580, 330, 690, 480}.inflate(2);
  const TidewakeCardsById cardsById{{"TW01-010", test::sceneCharacter("TW01-010", "Harbor Scout")},
                                    {"TW01-050", test::sceneEvent("TW01-050", "Sudden Squall")}};
  const auto event = SceneHandCard::fromGameCard(test::sceneCard("e1", "TW01-050"), cardsById);
  const auto character = SceneHandCard::fromGameCard(test::sceneCard("h1", "TW01-010"), cardsById);
  EXPECT_TRUE(geometry.acceptsHandCardDrop(&event, 579, 400));
  EXPECT_FALSE(geometry.acceptsHandCardDrop(&event, 100, 50));
  EXPECT_TRUE(geometry.acceptsHandCardDrop(&character, 100, 50));
  EXPECT_FALSE(geometry.acceptsHandCardDrop(nullptr, 100, 50));
  EXPECT_EQ(boundingSceneRect({{0, 5, 10, 10}, {-2, 8, 4, 30}}), (SceneRect{-2, 5, 10, 30}));
}

}  // namespace
}  // namespace zelk::online::game_scene
