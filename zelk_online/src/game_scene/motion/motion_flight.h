#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_scene/motion/motion_snapshot.h"
#include "game_scene/scene_second_hand_reservations.h"

namespace zelk::online::game_scene::motion {

using IdSet = OrderedIdSet;

enum class SceneCardRestAnimationDirection { toRested, toActive };

// The one layer any flight is drawn in.
enum class SceneMotionRenderLayer { normal };

// Identifies one move so that a compared flight and an engine intent of the same move
// meet; the seven values compare one by one.
struct SceneMotionSemanticKey {
  std::string kindName{};
  std::string ownerPlayerId{};
  std::string pieceId{};
  std::string sourceEndpoint{};
  std::string destinationEndpoint{};
  std::optional<std::string> targetId{};
  std::optional<std::string> pendingEffectId{};

  // The values joined by "/", absent ones as "null".
  [[nodiscard]] std::string text() const;
  [[nodiscard]] std::size_t hash() const;

  friend bool operator==(const SceneMotionSemanticKey&, const SceneMotionSemanticKey&) = default;
};

struct SceneMotionFlightData;

// The fields copyWith can replace; an absent value keeps the field.
struct SceneMotionFlightChanges {
  std::optional<std::string> key{};
  std::optional<SceneRect> from{};
  std::optional<SceneRect> to{};
  std::optional<SceneMotionVisual> visual{};
  std::optional<std::string> sourceSlotKey{};
  std::optional<std::string> destinationSlotKey{};
  std::optional<IdSet> movingCardIds{};
  std::optional<IdSet> movingDonIds{};
  std::optional<IdSet> sourceCardIds{};
  std::optional<IdSet> sourceDonIds{};
  std::optional<IdSet> hiddenCardIds{};
  std::optional<IdSet> hiddenDonIds{};
  std::optional<IdSet> hiddenLifeKeys{};
  std::optional<IdSet> hiddenSlotKeys{};
  std::optional<detail::SceneDragPayload> dragPayload{};
  // Wins over dragPayload.
  bool clearDragPayload = false;
  std::optional<std::string> sequenceGroupKey{};
  std::optional<std::string> staggerGroupKey{};
  std::optional<SceneMotionVisual> pendingSourceVisual{};
  std::optional<bool> forceSequential{};
  std::optional<std::int64_t> tw10058SecondHandPlayIndex{};
  std::optional<std::int64_t> tw10058SecondHandPlayPriority{};
  std::optional<bool> lockSnapshotSync{};
  std::optional<bool> waitsForFirstPaintHandoff{};
};

// One planned card flight; never changed, only replaced by copies.
struct SceneMotionFlightData {
  std::string key{};
  SceneRect from{};
  SceneRect to{};
  SceneMotionVisual visual{};
  std::optional<std::string> sourceSlotKey{};
  std::optional<std::string> destinationSlotKey{};
  IdSet movingCardIds{};
  IdSet movingDonIds{};
  IdSet sourceCardIds{};
  IdSet sourceDonIds{};
  IdSet targetCardIds{};
  IdSet targetDonIds{};
  IdSet hiddenCardIds{};
  IdSet hiddenDonIds{};
  // <playerId> ":" <lifeIndex>
  IdSet hiddenLifeKeys{};
  IdSet hiddenSlotKeys{};
  std::optional<detail::SceneDragPayload> dragPayload{};
  bool allowsDrag = false;
  // While active, its slot keys are closed to later comparisons.
  bool claimsSlots = false;
  std::optional<std::string> sequenceGroupKey{};
  std::optional<std::string> staggerGroupKey{};
  bool allowsCounterEmptyChain = false;
  std::optional<SceneCardRestAnimationDirection> restDirection{};
  bool showsPendingSource = false;
  bool isLifePacket = false;
  std::optional<std::string> lifePlayerId{};
  std::optional<std::int64_t> lifeIndex{};
  std::vector<std::int64_t> lifeIndexes{};
  std::vector<SceneRect> lifeSlotRects{};
  OrderedMap<std::int64_t, SceneMotionVisual> lifeVisualsByIndex{};
  SceneMotionVisual pendingSourceVisual{};
  bool forceSequential = false;
  std::optional<std::string> sourceEffectCardId{};
  std::optional<std::int64_t> tw10058SecondHandPlayIndex{};
  std::optional<std::int64_t> tw10058SecondHandPlayPriority{};
  bool lockSnapshotSync = false;
  SceneMotionRenderLayer renderLayer = SceneMotionRenderLayer::normal;
  std::optional<std::string> transactionId{};
  std::optional<SceneMotionSemanticKey> semanticKey{};
  bool returnsFromPendingEffect = false;
  // A waiting arrival whose hand slot the next snapshot already counts.
  bool handArrivalAlreadyCounted = false;
  bool waitsForFirstPaintHandoff = false;
  // The card slides under its destination (a card put under the deck).
  bool bottomInsertion = false;
  // Cards arriving one by one in a lane: "<owner>:<timing group>", the arrival's place in the
  // group, the cards the lane held before and the lane; running arrivals are re-laid on it.
  std::optional<std::string> orderedArrivalKey{};
  std::optional<std::int64_t> orderedArrivalOrdinal{};
  std::optional<std::int64_t> orderedArrivalBaseCount{};
  std::optional<SceneRect> orderedArrivalLaneRect{};
  bool orderedArrivalLaneCentered = false;

  [[nodiscard]] SceneMotionFlightData copyWith(const SceneMotionFlightChanges& changes) const;

  friend bool operator==(const SceneMotionFlightData&, const SceneMotionFlightData&) = default;
};

// What the screen shows as the card preview of a flying card.
struct SceneMotionCardPreview {
  std::string sourceKey{};
  std::string label{};
  cards::TidewakeCardPtr card{};

  friend bool operator==(const SceneMotionCardPreview&, const SceneMotionCardPreview&) = default;
};

// The screen's visible preview for (card, label, source key, faceDown); none for a face-down card.
using SceneVisibleCardPreview = std::function<std::optional<SceneMotionCardPreview>(
    const cards::TidewakeCardPtr&, const std::string&, const std::string&, bool)>;

// The one moving card, else the one hidden card, else "motion-flight:" <key>.
[[nodiscard]] std::string sceneMotionFlightPreviewSourceKey(const SceneMotionFlightData& data);
// Only card flights have a preview.
[[nodiscard]] std::optional<SceneMotionCardPreview> previewForFlightData(const SceneMotionFlightData& data,
                                                                         const SceneVisibleCardPreview& visiblePreview);

}  // namespace zelk::online::game_scene::motion
