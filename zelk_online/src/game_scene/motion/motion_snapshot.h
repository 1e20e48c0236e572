#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/tidewake_card.h"
#include "game_scene/game_scene_drag_models.h"
#include "game_scene/scene_geometry.h"
#include "immutable_list.h"
#include "models/game_action.h"
#include "models/game_status.h"
#include "models/motion_records.h"
#include "models/public_reveal_views.h"
#include "ordered_map.h"

namespace zelk::online::game_scene::motion {

using engine::ImmutableList;
using engine::OrderedMap;

// Where a visible piece sits on the table. Packet zones (revealed, deckSearch,
// publicSecondHand) hold cards an effect shows for a while.
enum class SceneMotionZone {
  hand,
  preparedHand,
  publicSecondHand,
  revealed,
  deckSearch,
  life,
  board,
  trash,
  costDon,
  attachedDon,
};
[[nodiscard]] const char* sceneMotionZoneName(SceneMotionZone zone);

enum class SceneMotionItemKind { card, don };
[[nodiscard]] const char* sceneMotionItemKindName(SceneMotionItemKind kind);

// Where a card shown in a packet comes from.
enum class SceneMotionPacketSourceZone { deck, life };
[[nodiscard]] const char* sceneMotionPacketSourceZoneName(SceneMotionPacketSourceZone zone);

// What flies.
struct SceneMotionVisual {
  SceneMotionItemKind kind = SceneMotionItemKind::card;
  std::string label{};
  cards::TidewakeCardPtr card{};
  bool faceDown = false;
  std::optional<std::string> imageAsset{};

  // What a face-down card flies as: it never shows its own face on the way.
  [[nodiscard]] static SceneMotionVisual cardBack();

  friend bool operator==(const SceneMotionVisual&, const SceneMotionVisual&) = default;
};

// One visible piece in one place of one table build.
struct SceneMotionEntry {
  std::string id{};
  std::string ownerPlayerId{};
  SceneMotionZone zone = SceneMotionZone::hand;
  // For a rested board card: the upright rect turned a quarter about its centre.
  SceneRect rect{};
  bool rested = false;
  SceneMotionVisual visual{};
  // Board cards have none; they carry a field slot key instead.
  std::optional<std::string> slotKey{};
  std::optional<std::string> fieldSlotKey{};

  // Cards of a look or reveal packet.
  std::optional<SceneRect> packetSourceRect{};
  std::optional<SceneMotionPacketSourceZone> packetSourceZone{};
  std::optional<std::string> packetOwnerPlayerId{};
  std::optional<std::int64_t> sourceLifeIndex{};
  std::optional<std::int64_t> lifeReturnIndex{};
  std::optional<std::int64_t> packetIndex{};
  std::vector<std::int64_t> lifeIndexes{};
  std::vector<SceneRect> lifeSlotRects{};
  OrderedMap<std::int64_t, SceneMotionVisual> lifeVisualsByIndex{};
  std::optional<std::string> packetSourceCardId{};
  std::optional<std::string> packetPendingEffectId{};
  std::optional<std::string> lifePacketSourceCardId{};
  std::optional<std::string> lifePacketPendingEffectId{};
  std::optional<std::int64_t> lifePacketIndex{};

  // Cards of a public second hand, or revealed publicly in a hand.
  std::optional<std::string> secondHandSourceCardId{};
  std::optional<std::string> secondHandPendingEffectId{};
  std::optional<std::int64_t> secondHandIndex{};
  bool handReveal = false;
  engine::PublicCardRevealMotionBehavior revealBehavior = engine::PublicCardRevealMotionBehavior::inPlace;
  bool publicLifeReveal = false;

  // Cards of the reveal-and-play second hand of TW10-058.
  std::optional<std::string> tw10058PendingEffectId{};
  std::optional<std::int64_t> tw10058PlayIndex{};

  // Own pieces only.
  std::optional<detail::SceneDragPayload> dragPayload{};

  [[nodiscard]] bool isCard() const { return visual.kind == SceneMotionItemKind::card; }
  [[nodiscard]] bool isDon() const { return visual.kind == SceneMotionItemKind::don; }
  // The first pending effect the entry belongs to, in any of its packet roles.
  [[nodiscard]] std::optional<std::string> anyPendingEffectId() const;

  friend bool operator==(const SceneMotionEntry&, const SceneMotionEntry&) = default;
};

// One queued own action of an optimistic snapshot.
struct SceneMotionActionDescriptor {
  std::string actionId{};
  std::int64_t serverActionSequence = 0;
  std::string playerId{};
  engine::GameAction action{};
  bool canonical = false;
  ImmutableList<engine::PieceMotionIntent> pieceMotionIntents{};

  friend bool operator==(const SceneMotionActionDescriptor&, const SceneMotionActionDescriptor&) = default;
};

// Where a card the player just released after a drag was drawn at the release.
struct SceneMotionDragReleaseOrigin {
  std::string id{};
  SceneMotionZone zone = SceneMotionZone::hand;
  SceneRect rect{};
  // The model's server action sequence and the frame time when recorded.
  std::int64_t serverActionSequence = 0;
  std::int64_t recordedAtMicroseconds = 0;
  // The lane order at the release.
  std::vector<std::string> sourceOrderIds{};
  // Set once the origin waits for the motion of one submitted action.
  std::optional<std::string> boundActionId{};
  std::optional<SceneMotionZone> boundDestinationZone{};

  // Bound to the action, flying into the hand.
  [[nodiscard]] SceneMotionDragReleaseOrigin boundTo(const std::string& actionId) const {
    auto copy = *this;
    copy.boundActionId = actionId;
    copy.boundDestinationZone = SceneMotionZone::hand;
    return copy;
  }

  friend bool operator==(const SceneMotionDragReleaseOrigin&, const SceneMotionDragReleaseOrigin&) = default;
};

// A hand card the local player sent to the trash before the server confirmed it.
struct SceneMotionLocalTrashIntent {
  std::string cardId{};
  std::string ownerPlayerId{};
  std::optional<SceneRect> sourceRect{};
  SceneMotionVisual visual{};

  friend bool operator==(const SceneMotionLocalTrashIntent&, const SceneMotionLocalTrashIntent&) = default;
};

// Per player, in this order: deck, hand, trash, Life, DON!! deck, cost-area DON!!, and DON!!
// attached to the leader, Characters and stage together.
using SceneMotionPlayerCounts = std::array<std::int64_t, 7>;
enum SceneMotionCount : std::size_t { deckCount, handCount, trashCount, lifeCount, donDeckCount, costDonCount,
                                      attachedDonCount };

// Per-player places of the table that hold no entries of their own, in scene coordinates.
struct SceneMotionPlayerAnchors {
  // Raised by the pile height of the count.
  SceneRect deckTopRect{};
  SceneRect deckRect{};
  SceneRect trashTopRect{};
  // Life index 0, or where the lowest Life card would lie when there is none.
  SceneRect lifeFallbackRect{};
  // By Life index.
  std::vector<SceneRect> lifeSlotRects{};
  // As many as the larger of the Life count and the Life cards a reveal holds aside.
  std::vector<SceneRect> reservedLifeSlotRects{};
  SceneRect handRect{};
  SceneRect donDeckTopRect{};

  // Where a card taken from Life at the index flies from.
  [[nodiscard]] SceneRect sourceLifeSlot(std::int64_t index) const;

  friend bool operator==(const SceneMotionPlayerAnchors&, const SceneMotionPlayerAnchors&) = default;
};

// The comparison texts of one built snapshot (its fingerprint and animable content signature),
// made the first time a comparison asks for them and shared by every copy, so a table build
// makes each at most once however often the scope compares it. A snapshot without a store (one
// put together by hand) makes them anew on every ask. Equal whatever they hold: they only
// repeat what the snapshot says.
class SceneMotionSnapshotTexts {
 public:
  [[nodiscard]] static SceneMotionSnapshotTexts kept() {
    SceneMotionSnapshotTexts texts;
    texts.store_ = std::make_shared<Store>();
    return texts;
  }
  [[nodiscard]] bool keeps() const { return store_ != nullptr; }

  template <typename Make>
  [[nodiscard]] std::string fingerprint(Make&& make) const {
    return take(store_ ? &store_->fingerprint : nullptr, make);
  }
  template <typename Make>
  [[nodiscard]] std::string contentSignature(Make&& make) const {
    return take(store_ ? &store_->contentSignature : nullptr, make);
  }

  friend bool operator==(const SceneMotionSnapshotTexts&, const SceneMotionSnapshotTexts&) { return true; }

 private:
  struct Store {
    std::optional<std::string> fingerprint{};
    std::optional<std::string> contentSignature{};
  };
  template <typename Make>
  static std::string take(std::optional<std::string>* slot, Make& make) {
    if (slot == nullptr) return make();
    if (!*slot) *slot = make();
    return **slot;
  }

  std::shared_ptr<Store> store_{};
};

// Every visible piece of one table build, with what the scene knows about the action
// that led to it. Immutable once built.
struct SceneMotionSnapshot {
  std::string matchId{};
  std::int64_t serverActionSequence = 0;
  std::string snapshotKey{};
  std::optional<std::string> motionActionId{};
  std::optional<engine::GameActionType> motionActionType{};
  std::optional<std::string> motionActionPlayerId{};
  std::optional<engine::GameAction> motionAction{};
  ImmutableList<SceneMotionActionDescriptor> actionDescriptors{};
  std::optional<std::string> acknowledgedActionId{};
  std::optional<std::string> acknowledgedPlayerId{};
  OrderedMap<std::string, ImmutableList<engine::PieceMotionIntent>> pieceMotionIntentsByActionId{};
  std::string viewerPlayerId{};
  engine::GamePhase phase = engine::GamePhase::setup;
  std::int64_t turnNumber = 0;
  std::optional<std::string> activePlayerId{};
  bool openingHandDealEligible = false;
  bool noPendingChoice = true;
  SceneSize tableSize{};
  SceneSize cardSize{};
  bool isOnlineMatch = false;
  std::optional<engine::GameAction> acknowledgedAction{};
  std::optional<std::string> rejectedActionId{};
  std::optional<SceneRect> revealedAreaRect{};
  std::optional<SceneRect> publicSecondHandAreaRect{};
  OrderedMap<std::string, SceneMotionEntry> entries{};
  ImmutableList<std::string> orderedEntryIds{};
  ImmutableList<engine::LifeLookReturnMotionHint> lifeLookReturnHints{};
  ImmutableList<engine::PieceMotionIntent> pieceMotionIntents{};
  ImmutableList<std::string> onPlaySourceIds{};
  ImmutableList<std::string> tw10058PendingPlayerIds{};
  ImmutableList<std::string> tw10058DrawRevealPlayerIds{};
  OrderedMap<std::string, SceneMotionPlayerCounts> perPlayerCounts{};
  OrderedMap<std::string, std::int64_t> deckReservedCounts{};
  OrderedMap<std::string, SceneMotionDragReleaseOrigin> dragReleaseOrigins{};
  ImmutableList<SceneMotionLocalTrashIntent> localTrashIntents{};
  ImmutableList<std::string> localTrashCardIds{};
  OrderedMap<std::string, SceneMotionPlayerAnchors> anchorsByPlayerId{};
  OrderedMap<std::string, std::string> preparedCounterKeysByActionId{};
  // Referenced as the screen passed it.
  std::shared_ptr<const cards::TidewakeCardsById> catalogueCardsById{};
  // Set by the builder; a snapshot changed after it was built must be given fresh texts.
  SceneMotionSnapshotTexts texts{};

  // A table of (nearly) the same size seen by the same viewer: flights planned on one
  // still land right on the other.
  [[nodiscard]] bool isSameLayout(const SceneMotionSnapshot& other) const;
  [[nodiscard]] const SceneMotionEntry* entry(const std::string& id) const { return entries.find(id); }
  [[nodiscard]] bool hasLocalTrashCard(const std::string& id) const;
  [[nodiscard]] bool isTw10058DrawRevealPlayer(const std::string& playerId) const;
  [[nodiscard]] bool isTw10058PendingPlayer(const std::string& playerId) const;

  friend bool operator==(const SceneMotionSnapshot&, const SceneMotionSnapshot&) = default;
};

// The snapshot's entries, those named by the ordered entry ids first (in their order,
// skipping ids without an entry), then every other entry in map order, each once.
[[nodiscard]] std::vector<const SceneMotionEntry*> motionEntriesInDiffOrder(const SceneMotionSnapshot& snapshot);

}  // namespace zelk::online::game_scene::motion
