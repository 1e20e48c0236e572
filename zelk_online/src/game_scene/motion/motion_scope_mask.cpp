/*
 * Works out what the table must hide, keep showing or count differently while cards are moving.
 * currentMask() folds the DON!! frames, running flights, waiting flights and open transaction
 * reservations into one mask, and MaskBuilder applies the rules for entries that need filtering,
 * summing or merging. Frozen Life lanes are gathered first from the same flights, because they
 * hide whole lanes. The remaining methods are lookups on a finished mask, mostly by player.
 */
#include "game_scene/motion/motion_scope_mask.h"

#include <algorithm>

#include "game_scene/motion/motion_flight_rules.h"
#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_scope.h"

namespace zelk::online::game_scene::motion {

namespace {

// Answers the key's second part when its first part is the prefix, so callers use it both to test
// the zone and to get the player. A missing key, another prefix or a key with fewer than two parts
// gives nothing.
std::optional<std::string> playerOfKey(const std::optional<std::string>& key, std::string_view prefix) {
  if (!key) return std::nullopt;
  const auto parts = sceneMotionKeyParts(*key);
  if (parts.size() < 2 || parts[0] != prefix) return std::nullopt;
  return std::string(parts[1]);
}

// The collections of one mask while it is built.
class MaskBuilder {
 public:
  MaskBuilder(const SceneMotionSnapshot& snapshot, SceneMotionMask& mask) : snapshot_(snapshot), mask_(mask) {}

  // Deck slots are never hidden; moves to and from a deck show up as count offsets instead. An
  // empty leftOut equals no key and so leaves nothing out.
  void addSlotKeys(const IdSet& keys, const std::optional<std::string>& leftOut = std::nullopt) {
    for (const auto& key : keys.ids()) {
      if (key.starts_with("deck:") || key == leftOut) continue;
      mask_.hiddenSlotKeys.insert(key);
    }
  }

  // Keeps no zero entries: an offset of 1 followed by a delta of -1 removes the player from the
  // map.
  void addDeckCountDelta(const std::string& playerId, std::int64_t delta) {
    if (delta == 0) return;
    const auto* current = mask_.deckCountOffsets.find(playerId);
    const auto sum = (current ? *current : 0) + delta;
    mask_.deckCountOffsets = sum == 0 ? mask_.deckCountOffsets.erase(playerId) : mask_.deckCountOffsets.set(playerId, sum);
  }

  // A waiting flight from a deck adds 1, as its card has not set off yet; once the flight runs,
  // that 1 is gone. A flight into a deck takes 1 off both while waiting and while running. Two
  // waiting draws by one player give +2, and +1 after the first has started.
  void trackDeckCount(const SceneMotionFlightData& data, bool pending) {
    if (const auto player = playerOfKey(data.sourceSlotKey, "deck"); player && pending) addDeckCountDelta(*player, 1);
    if (const auto player = playerOfKey(data.destinationSlotKey, "deck")) addDeckCountDelta(*player, -1);
  }

  // Only flights towards a board entry count, and of their cards only those the snapshot lists as
  // on-play sources.
  void trackBlockedOnPlayPending(const SceneMotionFlightData& data) {
    if (!flightTargetsBoardEntry(snapshot_, data)) return;
    for (const auto& id : data.movingCardIds.ids()) {
      if (std::find(snapshot_.onPlaySourceIds.begin(), snapshot_.onPlaySourceIds.end(), id) !=
          snapshot_.onPlaySourceIds.end()) {
        mask_.blockedOnPlayPendingIds.insert(id);
      }
    }
  }

  // One entry per flight key: a later record replaces the earlier one but keeps its place in the
  // order. A motion seen first as a flight and then as a transaction reservation therefore
  // reserves one hand slot, not two.
  void recordHandArrival(const std::string& flightKey, SceneHandArrivalReservation reservation) {
    for (auto& [key, existing] : handArrivals_) {
      if (key == flightKey) {
        existing = std::move(reservation);
        return;
      }
    }
    handArrivals_.emplace_back(flightKey, std::move(reservation));
  }

  void trackHandArrival(const SceneMotionFlightData& data, bool active) {
    const auto player = playerOfKey(data.destinationSlotKey, "hand");
    if (!player) return;
    // Must have the same form as the key currentMask() builds for reservations, or the two records
    // of one motion would no longer meet and the arrival would count twice. Flights without a
    // transaction or semantic key fall back on their own key.
    const auto flightKey = data.transactionId && data.semanticKey
                               ? *data.transactionId + ":" + data.semanticKey->text()
                               : data.key;
    std::optional<std::string> cardId;
    if (!data.hiddenCardIds.empty()) {
      cardId = data.hiddenCardIds.ids().front();
    } else if (!data.movingCardIds.empty()) {
      cardId = data.movingCardIds.ids().front();
    }
    recordHandArrival(flightKey, {*player, *data.destinationSlotKey, active, cardId, data.handArrivalAlreadyCounted});
  }

  void retain(SceneMotionZone zone, const std::string& id) {
    const SceneMotionPresentationKey key{zone, id};
    if (std::find(mask_.retainedPresentationKeys.begin(), mask_.retainedPresentationKeys.end(), key) ==
        mask_.retainedPresentationKeys.end()) {
      mask_.retainedPresentationKeys.push_back(key);
    }
  }

  // Moves the collected arrivals into the mask, so it has to run once, after the last
  // recordHandArrival().
  void finish() {
    for (auto& [key, reservation] : handArrivals_) mask_.handArrivalReservations.push_back(std::move(reservation));
  }

 private:
  const SceneMotionSnapshot& snapshot_;
  SceneMotionMask& mask_;
  std::vector<std::pair<std::string, SceneHandArrivalReservation>> handArrivals_{};
};

}  // namespace

const std::shared_ptr<const SceneMotionMask>& SceneMotionMask::empty() {
  static const std::shared_ptr<const SceneMotionMask> shared = std::make_shared<const SceneMotionMask>();
  return shared;
}

// Only keys of the revealed zone count here; drag releases can put keys of other zones into the
// same list.
IdSet SceneMotionMask::retainedCardIdsForZone() const {
  IdSet ids;
  for (const auto& key : retainedPresentationKeys) {
    if (key.zone == SceneMotionZone::revealed) ids.insert(key.id);
  }
  return ids;
}

// Retained cards win over hidden ones: with a and b hidden and a retained as revealed, only b is
// answered.
IdSet SceneMotionMask::hiddenCardIdsForZone() const {
  const auto retained = retainedCardIdsForZone();
  if (retained.empty()) return hiddenCardIds;
  IdSet ids;
  for (const auto& id : hiddenCardIds.ids()) {
    if (!retained.contains(id)) ids.insert(id);
  }
  return ids;
}

std::vector<SceneHandArrivalReservation> SceneMotionMask::handArrivalReservationsFor(const std::string& playerId) const {
  std::vector<SceneHandArrivalReservation> found;
  for (const auto& reservation : handArrivalReservations) {
    if (reservation.playerId == playerId) found.push_back(reservation);
  }
  return found;
}

std::int64_t SceneMotionMask::deckCountOffsetFor(const std::string& playerId) const {
  const auto* offset = deckCountOffsets.find(playerId);
  return offset ? *offset : 0;
}

std::shared_ptr<const SceneDonCostLaneHandle> SceneMotionMask::costLanePresentationFor(
    const std::string& playerId) const {
  const auto* handle = costLanePresentations.find(playerId);
  return handle ? *handle : nullptr;
}

std::vector<SceneDonPoseAnimationIntent> SceneMotionMask::donPoseAnimationIntentsFor(
    const std::string& playerId) const {
  std::vector<SceneDonPoseAnimationIntent> found;
  for (const auto& intent : donPoseAnimationIntents) {
    if (intent.playerId == playerId) found.push_back(intent);
  }
  return found;
}

// Merges the Life data of running, queued and deferred flights into one lane per player. Running
// flights come first, so for the same index a waiting flight's visual replaces theirs. Hidden and
// pending indices are kept without duplicates, and only waiting flights add pending ones.
std::vector<SceneMotionFrozenHiddenLifeLane> SceneMotionScope::frozenHiddenLifeLanes() const {
  std::vector<SceneMotionFrozenHiddenLifeLane> lanes;
  const auto apply = [&](const SceneMotionFlightData& data, bool pending) {
    if (!data.lifePlayerId || data.lifeSlotRects.empty()) return;
    auto it = std::find_if(lanes.begin(), lanes.end(), [&](const auto& lane) { return lane.playerId == *data.lifePlayerId; });
    if (it == lanes.end()) {
      lanes.push_back({.playerId = *data.lifePlayerId});
      it = std::prev(lanes.end());
    }
    // The longest lane wins: after a flight with five rects, one with four changes nothing.
    if (data.lifeSlotRects.size() > it->slotRects.size()) it->slotRects = data.lifeSlotRects;
    for (const auto& [index, visual] : data.lifeVisualsByIndex) it->visualsByIndex = it->visualsByIndex.set(index, visual);
    for (const auto index : data.lifeIndexes) {
      if (std::find(it->hiddenIndices.begin(), it->hiddenIndices.end(), index) == it->hiddenIndices.end()) {
        it->hiddenIndices.push_back(index);
      }
    }
    if (pending && data.lifeIndex &&
        std::find(it->pendingIndices.begin(), it->pendingIndices.end(), *data.lifeIndex) == it->pendingIndices.end()) {
      it->pendingIndices.push_back(*data.lifeIndex);
    }
  };
  for (const auto& [key, flight] : state_.activeFlights) apply(flight.data, false);
  for (const auto& batch : state_.queuedBatches) {
    for (const auto& data : batch.remaining) apply(data, true);
  }
  for (const auto& data : state_.deferredTransitionFlights) apply(data, true);
  return lanes;
}

std::shared_ptr<const SceneMotionMask> SceneMotionScope::currentMask() const {
  const auto& snapshot = config_.snapshot;
  std::vector<SceneDonPresentationFrame> frames;
  std::vector<std::string> framePlayers;
  for (const auto& [playerId, counts] : snapshot.perPlayerCounts) {
    frames.push_back(donPresentation_->frameForPlayer(playerId));
    framePlayers.push_back(playerId);
  }
  // A released card is retained only when its origin is bound to a destination zone and to an
  // action that the snapshot describes or acknowledges.
  IdSet knownActions;
  for (const auto& descriptor : snapshot.actionDescriptors) knownActions.insert(descriptor.actionId);
  if (snapshot.acknowledgedActionId) knownActions.insert(*snapshot.acknowledgedActionId);
  std::vector<SceneMotionPresentationKey> retainedFromReleases;
  for (const auto& [id, origin] : snapshot.dragReleaseOrigins) {
    if (origin.boundActionId && knownActions.contains(*origin.boundActionId) && origin.boundDestinationZone) {
      retainedFromReleases.push_back({origin.zone, origin.id});
    }
  }

  const bool anyPose = std::any_of(frames.begin(), frames.end(), [](const auto& frame) {
    return !frame.poseIntents.empty() || frame.costLaneHandle != nullptr;
  });
  // Every source that feeds the mask below has to be tested here; one left out would be dropped
  // whenever it is the only thing going on. When all are idle, the shared empty mask saves
  // building a new one.
  if (state_.activeFlights.empty() && state_.queuedBatches.empty() && state_.deferredTransitionFlights.empty() &&
      retainedFromReleases.empty() && !anyPose && !donPresentation_->hasActiveMotions() &&
      !transactions_.anyOpenMotion()) {
    return SceneMotionMask::empty();
  }

  auto mask = std::make_shared<SceneMotionMask>();
  MaskBuilder builder(snapshot, *mask);
  // frames and framePlayers were filled side by side, so the same index names the same player.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    for (const auto& intent : frames[i].poseIntents) mask->donPoseAnimationIntents.push_back(intent);
    if (frames[i].costLaneHandle) {
      mask->costLanePresentations = mask->costLanePresentations.set(framePlayers[i], frames[i].costLaneHandle);
    }
  }
  // This assignment replaces the list, so it must come before the first retain(), which appends to
  // it and checks it for duplicates.
  mask->retainedPresentationKeys = retainedFromReleases;

  // Hides every slot of a frozen lane, not just the indices in flight: five rects hide the keys
  // for 0 to 4.
  for (const auto& lane : frozenHiddenLifeLanes()) {
    for (std::size_t index = 0; index < lane.slotRects.size(); ++index) {
      mask->hiddenLifeKeys.insert(sceneMotionLifeKey(lane.playerId, static_cast<std::int64_t>(index)));
    }
  }

  for (const auto& [key, flight] : state_.activeFlights) {
    const auto& data = flight.data;
    // Until the flight has been painted once, its source cards stay retained as revealed, so they
    // do not vanish a frame before the flight appears.
    if (data.waitsForFirstPaintHandoff && !flight.firstPaintSeen) {
      for (const auto& id : data.sourceCardIds.ids()) builder.retain(SceneMotionZone::revealed, id);
    }
    for (const auto& id : data.hiddenCardIds.ids()) {
      // An arrived flight uncovers its destination while it is drawn one frame more.
      if (flight.finalPaintPending && data.targetCardIds.contains(id)) continue;
      mask->hiddenCardIds.insert(id);
    }
    for (const auto& id : data.hiddenDonIds.ids()) mask->hiddenDonIds.insert(id);
    for (const auto& id : data.hiddenLifeKeys.ids()) mask->hiddenLifeKeys.insert(id);
    // An arrived flight also leaves its destination slot uncovered, in step with its target cards
    // above.
    builder.addSlotKeys(data.hiddenSlotKeys,
                        flight.finalPaintPending ? data.destinationSlotKey : std::optional<std::string>{});
    builder.trackDeckCount(data, false);
    builder.trackBlockedOnPlayPending(data);
    builder.trackHandArrival(data, true);
  }

  // A flight that has not started cannot have painted or arrived, so unlike a running one it
  // retains its source cards and hides its ids without those checks.
  const auto waiting = [&](const SceneMotionFlightData& data) {
    if (data.waitsForFirstPaintHandoff) {
      for (const auto& id : data.sourceCardIds.ids()) builder.retain(SceneMotionZone::revealed, id);
    }
    for (const auto& id : data.hiddenCardIds.ids()) mask->hiddenCardIds.insert(id);
    for (const auto& id : data.hiddenDonIds.ids()) mask->hiddenDonIds.insert(id);
    // A frozen Life lane already stands for that card.
    if (!data.isLifePacket) {
      for (const auto& id : data.hiddenLifeKeys.ids()) mask->hiddenLifeKeys.insert(id);
    }
    builder.addSlotKeys(data.hiddenSlotKeys);
    builder.trackDeckCount(data, true);
    builder.trackBlockedOnPlayPending(data);
    builder.trackHandArrival(data, false);
  };
  for (const auto& batch : state_.queuedBatches) {
    for (const auto& data : batch.remaining) waiting(data);
  }
  for (const auto& data : state_.deferredTransitionFlights) waiting(data);

  for (const auto& transaction : transactions_) {
    // Most kept transactions are over and hold nothing.
    if (transaction.destinationReservations.empty()) continue;
    const auto transactionId = transaction.id();
    for (const auto& [key, reservation] : transaction.destinationReservations) {
      // A reservation counts only while its motion has an open lifecycle; finished or unknown
      // motions hide nothing.
      const auto lifecycle = transaction.lifecycleOf(key);
      if (!lifecycle || !isOpenMotionLifecycle(*lifecycle)) continue;
      // Named again: clang 14 cannot capture a structured binding in a lambda.
      const auto& semanticKey = key;
      // The reservation of an arrived flight is still open during its last drawn frame. Without
      // this test it would hide again the card and slot that the running-flight loop has just
      // uncovered.
      const bool arrived = std::any_of(state_.activeFlights.begin(), state_.activeFlights.end(), [&](const auto& entry) {
        return entry.second.finalPaintPending && entry.second.data.transactionId == transactionId &&
               entry.second.data.semanticKey == semanticKey;
      });
      if (arrived) continue;
      for (const auto& id : reservation.hiddenCardIds.ids()) mask->hiddenCardIds.insert(id);
      for (const auto& id : reservation.hiddenDonIds.ids()) mask->hiddenDonIds.insert(id);
      builder.addSlotKeys(reservation.hiddenSlotKeys);
      if (const auto player = playerOfKey(reservation.destinationSlotKey, "hand")) {
        std::optional<std::string> cardId;
        if (!reservation.hiddenCardIds.empty()) cardId = reservation.hiddenCardIds.ids().front();
        // Replaces what the motion's own flight recorded above, so the lifecycle then decides
        // whether the arrival counts as active.
        builder.recordHandArrival(transactionId + ":" + key.text(),
                                  {*player, *reservation.destinationSlotKey,
                                   *lifecycle == SceneMotionLifecycle::active, cardId,
                                   reservation.handArrivalAlreadyCounted});
      }
    }
  }

  // Reuses the frames fetched at the start, so the hidden DON!! cards match the pose intents and
  // cost lanes already in this mask.
  for (const auto& frame : frames) {
    for (const auto& id : frame.movingDonIds) mask->hiddenDonIds.insert(id);
    for (const auto& key : frame.destinationSlotKeys) {
      if (!key.starts_with("deck:")) mask->hiddenSlotKeys.insert(key);
    }
  }
  builder.finish();
  return mask;
}

}  // namespace zelk::online::game_scene::motion
