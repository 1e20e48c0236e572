/*
 * Works out how stacked and Life cards are drawn: where each back of a pile sits, which trash
 * cards show while others fly in, and which Life cards can be previewed. The functions keep no
 * state and read only their arguments. SceneTrashTile's layoutCount fits scenePileLayout's
 * parameter of that name, which keeps the card height steady while cards are missing.
 */
#include "game_scene/views/scene_piles.h"

#include "game_scene/game_scene_layout.h"

namespace zelk::online::game_scene::views {

ScenePileLayout scenePileLayout(int count, double scale, QSizeF available, const QString& pileKey,
                                std::optional<int> layoutCount) {
  ScenePileLayout layout;
  if (count < 1) return layout;
  const double offset = sceneCardPileOffset(layoutCount.value_or(count), scale);
  layout.cardWidth = available.width();
  // The rise of the pile comes off the height, so without a layoutCount the bottom card ends
  // exactly at available.height().
  layout.cardHeight = available.height() - offset;
  layout.radius = sceneCardImageRadiusForSize({available.width(), layout.cardHeight});
  for (int i = 0; i < count; ++i) {
    layout.cards.push_back({.index = i,
                            .top = i == count - 1 ? 0 : sceneCardPileOffset(count - i, scale),
                            .key = pileKey + QStringLiteral("-card-") + QString::number(i)});
  }
  return layout;
}

QString scenePileSideWord(const ScenePlayerView& player) {
  return player.isSelf ? QStringLiteral("self") : QStringLiteral("opponent");
}

std::string sceneMotionTrashSlotKey(const std::string& playerId) { return "trash:" + playerId; }

SceneTrashTile sceneTrashTile(const ScenePlayerView& player, const std::set<std::string>& hiddenCardIds,
                              const std::set<std::string>& hiddenSlotKeys) {
  SceneTrashTile tile;
  tile.side = scenePileSideWord(player);
  if (player.trash.empty()) return tile;
  tile.empty = false;
  tile.layoutCount = static_cast<int>(player.trash.size());
  tile.visible.assign(player.trash.begin(), player.trash.end());
  bool dropped = false;
  while (!tile.visible.empty() && hiddenCardIds.contains(tile.visible.back().instanceId)) {
    tile.visible.pop_back();
    dropped = true;
  }
  // A slot key hides a card only if no id did, so one flight is not counted twice. With A, B, C
  // and C hidden by id, visible is A, B, tapCard is B and layoutCount stays 3.
  if (!dropped && !tile.visible.empty() && hiddenSlotKeys.contains(sceneMotionTrashSlotKey(player.playerId))) {
    tile.visible.pop_back();
  }
  if (tile.visible.empty()) {
    tile.invisibleTapArea = true;
    tile.tapCard = player.trash.back();
  } else {
    tile.tapCard = tile.visible.back();
  }
  return tile;
}

int sceneTopDeckPreviewPileCount(int count) { return std::max(count, 1); }

SceneLifeTileKind sceneLifeTileKind(const SceneLifeCard& card) {
  if (card.reserved) return SceneLifeTileKind::reserved;
  return card.card ? SceneLifeTileKind::known : SceneLifeTileKind::faceDown;
}

bool sceneLifeTilePreviews(const SceneLifeCard& card, bool previewEnabled) {
  // The known check runs first, so card.card is set when hidden is read.
  return previewEnabled && sceneLifeTileKind(card) == SceneLifeTileKind::known && !card.card->hidden;
}

}  // namespace zelk::online::game_scene::views
