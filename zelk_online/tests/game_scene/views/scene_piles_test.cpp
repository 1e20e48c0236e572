/*
 * Checks how card piles are laid out, what the trash tile shows while cards are still flying to
 * it, and how Life tiles are classed and previewed. The cases call free functions on plain values,
 * with no QML scene or controller. A trash tile feeds the pile layout, which takes its pile key
 * and layout count.
 */
#include "game_scene/views/scene_piles.h"

#include <gtest/gtest.h>

#include "game_scene/game_scene_layout.h"

namespace zelk::online::game_scene::views {
namespace scene_piles_test {

SceneHandCard card(const std::string& id) { return SceneHandCard{.instanceId = id, .cardId = "TW01-001"}; }

ScenePlayerView playerWithTrash(int count, bool isSelf = true) {
  std::vector<SceneHandCard> trash;
  for (int i = 0; i < count; ++i) trash.push_back(card("t" + std::to_string(i)));
  ScenePlayerView player{.playerId = "p1", .isSelf = isSelf};
  player.trash = ImmutableList<SceneHandCard>(trash);
  return player;
}

TEST(ScenePiles, PilesRiseHalfAScaleStepPerCard) {
  const double s = 0.8;
  const auto one = scenePileLayout(1, s, {80, 110}, "game-scene-stack-self-deck");
  ASSERT_EQ(one.cards.size(), 1u);
  EXPECT_DOUBLE_EQ(one.cards[0].top, 0);
  EXPECT_DOUBLE_EQ(one.cardHeight, 110);
  EXPECT_EQ(one.cards[0].key, "game-scene-stack-self-deck-card-0");

  const SceneRect zone = SceneRect::fromLTWH(0, 100, 80, 110);
  // 41 cards make 40 steps of s / 2, so 40 * 0.4 = 16, the 20 * s by which the pile rises above
  // its zone. The layout takes the same 16 off the pile's height of 126 and is back at a card
  // height of 110. Index 0 is the bottom card and the last index sits at top 0.
  const SceneRect pile = sceneCardPileRect(zone, 41, s);
  EXPECT_DOUBLE_EQ(zone.top - pile.top, 20 * s);
  const auto deck = scenePileLayout(41, s, {pile.width(), pile.height()}, "deck");
  EXPECT_DOUBLE_EQ(deck.cardHeight, 110);
  EXPECT_DOUBLE_EQ(deck.cards.front().top, 20 * s);
  EXPECT_DOUBLE_EQ(deck.cards[39].top, s / 2);
  EXPECT_DOUBLE_EQ(deck.cards.back().top, 0);

  EXPECT_TRUE(scenePileLayout(0, s, {80, 110}, "deck").cards.empty());
  EXPECT_EQ(sceneTopDeckPreviewPileCount(0), 1);
}

TEST(ScenePiles, TrashWhileCardsFlyIn) {
  const ScenePlayerView player = playerWithTrash(5);
  // The last trash card is the top one, so dropping t4 and t3 leaves t2 to tap, while layoutCount
  // still counts all five.
  const auto twoFlying = sceneTrashTile(player, {"t4", "t3"}, {});
  EXPECT_EQ(twoFlying.visible.size(), 3u);
  EXPECT_EQ(twoFlying.layoutCount, 5);
  EXPECT_EQ(twoFlying.tapCard->instanceId, "t2");
  // The pile keeps its full card height while it shows fewer cards.
  const auto layout = scenePileLayout(3, 1, {99.46, 138.25 + 2}, twoFlying.pileKey(), twoFlying.layoutCount);
  // Five laid-out cards take 4 * 0.5 = 2 from the height of 140.25; counting the three visible
  // ones would give 139.25.
  EXPECT_DOUBLE_EQ(layout.cardHeight, 138.25);

  const auto slotOnly = sceneTrashTile(player, {}, {"trash:p1"});
  EXPECT_EQ(slotOnly.visible.size(), 4u);
  // A slot key beside dropped ids drops nothing more.
  EXPECT_EQ(sceneTrashTile(player, {"t4"}, {"trash:p1"}).visible.size(), 4u);

  const auto allFlying = sceneTrashTile(playerWithTrash(1), {"t0"}, {});
  EXPECT_TRUE(allFlying.invisibleTapArea);
  EXPECT_EQ(allFlying.frameKey(), "game-scene-trash-self");
  EXPECT_EQ(allFlying.tapCard->instanceId, "t0");

  EXPECT_TRUE(sceneTrashTile(playerWithTrash(0), {}, {}).empty);
  EXPECT_EQ(sceneTrashTile(playerWithTrash(2, false), {}, {}).frameKey(), "game-scene-trash-opponent");
  EXPECT_EQ(sceneTrashTile(playerWithTrash(2, false), {}, {}).pileKey(), "game-scene-stack-opponent-trash");
}

TEST(ScenePiles, LifeTilesPreviewOnlyKnownCardsWhileEnabled) {
  const SceneLifeCard known{.card = card("l1")};
  EXPECT_EQ(sceneLifeTileKind(SceneLifeCard::reservedEntry()), SceneLifeTileKind::reserved);
  EXPECT_EQ(sceneLifeTileKind(SceneLifeCard::faceDown()), SceneLifeTileKind::faceDown);
  EXPECT_TRUE(sceneLifeTilePreviews(known, true));
  EXPECT_FALSE(sceneLifeTilePreviews(known, false));
  EXPECT_FALSE(sceneLifeTilePreviews(SceneLifeCard::faceDown(), true));
}

}  // namespace scene_piles_test
}  // namespace zelk::online::game_scene::views
