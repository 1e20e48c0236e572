#pragma once

// The view model's records come before any Qt header, whose keywords they use as names.
#include "game_scene/game_scene_view_model.h"

#include <QSizeF>
#include <QString>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zelk::online::game_scene::views {

inline constexpr const char* cardBackAsset = "assets/other/small/CardBack.jpg";
inline constexpr const char* donBackAsset = "assets/other/small/DonBack.jpg";
inline constexpr const char* donCardAsset = "assets/other/small/DonCard.jpg";
inline constexpr const char* donCardReversedAsset = "assets/other/small/DonCardReversed.jpg";

// One card of a pile, bottom first; the last is the top card.
struct ScenePileCard {
  int index = 0;
  double top = 0;
  QString key{};
};

// A pile of cards rising upward: every next card sits scale / 2 higher and
// the bottom card lies on the zone. Nothing for a count below 1.
struct ScenePileLayout {
  double cardWidth = 0;
  double cardHeight = 0;
  double radius = 0;
  std::vector<ScenePileCard> cards{};
};

// `layoutCount` sizes the card height for a pile whose rectangle was made
// for more cards than it shows (cards still flying in).
[[nodiscard]] ScenePileLayout scenePileLayout(int count, double scale, QSizeF available, const QString& pileKey,
                                              std::optional<int> layoutCount = std::nullopt);

// "self" only for the viewer's own player view.
[[nodiscard]] QString scenePileSideWord(const ScenePlayerView& player);
[[nodiscard]] std::string sceneMotionTrashSlotKey(const std::string& playerId);

// The trash as drawn while some of its cards fly in.
struct SceneTrashTile {
  bool empty = true;
  QString side{};
  // Bottom first; the last is the top card.
  std::vector<SceneHandCard> visible{};
  int layoutCount = 0;
  // Every card flies: the tap area stays, invisible, over the last card's face.
  bool invisibleTapArea = false;
  std::optional<SceneHandCard> tapCard{};
  [[nodiscard]] QString pileKey() const { return QStringLiteral("game-scene-stack-") + side + QStringLiteral("-trash"); }
  [[nodiscard]] QString frameKey() const { return QStringLiteral("game-scene-trash-") + side; }

  friend bool operator==(const SceneTrashTile&, const SceneTrashTile&) = default;
};

[[nodiscard]] SceneTrashTile sceneTrashTile(const ScenePlayerView& player, const std::set<std::string>& hiddenCardIds,
                                            const std::set<std::string>& hiddenSlotKeys);

// The deck while some of its top cards are shown elsewhere: at least one back.
[[nodiscard]] int sceneTopDeckPreviewPileCount(int count);

enum class SceneLifeTileKind { reserved, faceDown, known };

[[nodiscard]] SceneLifeTileKind sceneLifeTileKind(const SceneLifeCard& card);
// A known Life card is previewed only while previews are on; never a face-down one.
[[nodiscard]] bool sceneLifeTilePreviews(const SceneLifeCard& card, bool previewEnabled);

}  // namespace zelk::online::game_scene::views
