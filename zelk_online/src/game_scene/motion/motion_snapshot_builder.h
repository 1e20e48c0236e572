#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/tidewake_card.h"
#include "game_scene/game_scene_layout.h"
#include "game_scene/game_scene_view_model.h"
#include "game_scene/motion/motion_snapshot.h"
#include "models/pending_effect.h"

namespace zelk::online::game_scene::motion {

// The revealed or deck-search cards of one pending effect, as one group.
struct SceneMotionPacket {
  std::vector<SceneHandCard> cards{};
  std::string playerId{};
  SceneMotionPacketSourceZone sourceZone = SceneMotionPacketSourceZone::deck;
  // revealed or deckSearch.
  SceneMotionZone zone = SceneMotionZone::revealed;
  SceneRect laneRect{};
  std::string sourceInstanceId{};
  std::string pendingEffectId{};
  // Life source only: per card, the Life index it came from; its place among the cards; each
  // source Life slot's look.
  std::vector<std::int64_t> lifeSourceIndices{};
  OrderedMap<std::string, std::int64_t> lifeReturnIndices{};
  OrderedMap<std::int64_t, SceneMotionVisual> lifeSourceVisuals{};
  std::int64_t reservedLifeCount = 0;
  // Deck source only.
  std::int64_t reservedDeckCount = 0;

  friend bool operator==(const SceneMotionPacket&, const SceneMotionPacket&) = default;
};

// The table passes, for the revealed lane, the effect's revealed cards in display order and
// the revealed lane; for a deck search, the searched cards and the whole viewport.
[[nodiscard]] std::optional<SceneMotionPacket> sceneMotionPacketForPending(const std::vector<SceneHandCard>& cards,
                                                                           const SceneRect& laneRect,
                                                                           SceneMotionZone zone,
                                                                           const engine::PendingEffect* pendingEffect);

// The cells of a centred grid of at most seven columns.
[[nodiscard]] std::vector<SceneRect> deckSearchMotionRects(SceneSize cardSize, std::int64_t count,
                                                           SceneSize viewportSize, double gap);

// What the table shows at one rebuild besides the view model, as the screen hands it over.
struct SceneMotionSnapshotInputs {
  std::shared_ptr<const cards::TidewakeCardsById> catalogue{};
  SceneTableFit tableFit{};
  SceneRect ownPlaymatRect{};
  SceneRect ownHandRect{};
  SceneRect opponentPlaymatRect{};
  SceneRect opponentHandRect{};
  SceneRect revealedLaneRect{};
  std::optional<SceneMotionPacket> revealedPacket{};
  std::optional<SceneMotionPacket> deckSearchPacket{};
  // As the table shows them.
  std::vector<ScenePublicSecondHand> publicSecondHands{};
  // The selection mode's name; none when the strip is not shown as a lane of its own.
  std::optional<std::string> preparedHandModeName{};
  // The same rail as the revealed lane.
  SceneRect preparedLaneRect{};
  std::vector<SceneHandCard> preparedHandCards{};
  std::vector<std::string> localCostDonOrder{};
  std::vector<std::string> localHandOrder{};
  // Own hand cards the screen takes out of the primary hand strip.
  std::vector<std::string> hiddenPrimaryHandIds{};
  OrderedMap<std::string, SceneMotionDragReleaseOrigin> dragReleaseOrigins{};
  OrderedMap<std::string, std::string> preparedCounterKeysByActionId{};
  ImmutableList<std::string> localTrashCardIds{};
  ImmutableList<SceneMotionLocalTrashIntent> localTrashIntents{};
  bool isOnlineMatch = false;
};

// Every visible card and DON!! card of one table build, where its view draws it.
[[nodiscard]] SceneMotionSnapshot buildSceneMotionSnapshot(const SceneViewModel& viewModel,
                                                           const SceneMotionSnapshotInputs& inputs);

// ---- pieces of the build, also read by the lane views and the flights

// A card moved by another player keeps no hand index: the viewer does not know the slot.
[[nodiscard]] engine::PieceMotionIntent sceneMotionIntentForViewer(const engine::PieceMotionIntent& intent,
                                                                   const std::string& viewerPlayerId);
[[nodiscard]] std::vector<std::string> onPlayPendingSourceIds(const SceneViewModel& viewModel);
[[nodiscard]] bool isTw10058PendingEffect(const engine::PendingEffect& effect);
[[nodiscard]] std::vector<std::string> tw10058PendingEffectIds(const SceneViewModel& viewModel);
[[nodiscard]] std::vector<std::string> tw10058PendingPlayerIds(const SceneViewModel& viewModel);
[[nodiscard]] std::vector<std::string> tw10058DrawRevealPlayerIds(const SceneViewModel& viewModel);
// For a hand reveal: its own pending effect id, else the part of the reveal id before ":hand:".
[[nodiscard]] std::optional<std::string> publicSecondHandPendingEffectIdForReveal(const ScenePublicCardReveal& reveal);
[[nodiscard]] std::int64_t sceneMotionReservedLifeSourceCount(const std::string& playerId,
                                                              const std::optional<SceneMotionPacket>& deckSearchPacket,
                                                              const std::vector<ScenePublicSecondHand>& secondHands,
                                                              const std::optional<SceneMotionPacket>& revealedPacket);
[[nodiscard]] OrderedMap<std::string, std::int64_t> sceneMotionDeckReservedCounts(
    const std::optional<SceneMotionPacket>& deckSearchPacket, const std::vector<ScenePublicSecondHand>& secondHands,
    const std::optional<SceneMotionPacket>& revealedPacket);

}  // namespace zelk::online::game_scene::motion
