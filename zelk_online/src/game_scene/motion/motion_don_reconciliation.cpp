/*
 * Turns the DON!! intents of a snapshot into calls on the presentation controller.
 * reconcileDonPresentation walks the descriptors in order, sorts the DON!! intents of each,
 * registers one cost-lane reflow per owner who attaches DON!!, then hands every intent on as a
 * move, a pose or a merge. Sources are resolved in the previous snapshot and destinations in the
 * current one, so the two arguments must not be swapped. Live lane rectangles, where given, take
 * precedence over the layout in the snapshot, so a motion starts from where the lane has the piece
 * now. One set of drag-release origins is shared by all descriptors of a call.
 */
#include "game_scene/motion/motion_don_reconciliation.h"

#include <algorithm>
#include <charconv>

#include "game_scene/motion/motion_endpoint.h"
#include "game_scene/motion/motion_planner.h"
#include "game_scene/motion/motion_snapshot_keys.h"

namespace zelk::online::game_scene::motion {

namespace {

using engine::PieceMotionIntent;
using engine::PieceMotionZone;

// A null map and an id that is not in it give the same empty answer, so callers can fall back in
// one expression.
std::optional<SceneRect> laneRect(const engine::OrderedMap<std::string, SceneRect>* rects, const std::string& id) {
  if (!rects) return std::nullopt;
  const auto* rect = rects->find(id);
  return rect ? std::optional<SceneRect>(*rect) : std::nullopt;
}

// Sorts by number, not by key text, so 10 comes after 9. An id without a readable index sorts as
// 0, and the stable sort leaves ties in entry order.
std::vector<std::string> idsByCostIndex(const SceneMotionSnapshot& snapshot, const std::string& playerId,
                                        const SceneDonLaneRects& rects) {
  std::vector<std::string> ids;
  for (const auto& [id, rect] : rects) ids.push_back(id);
  std::stable_sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) {
    return sceneCostDonIndexFor(snapshot, playerId, a).value_or(0) <
           sceneCostDonIndexFor(snapshot, playerId, b).value_or(0);
  });
  return ids;
}

// Registers the slide that closes the gap after DON!! leave one owner's cost lane. The group holds
// that owner's cost-area to attached intents; the pieces they move are left out here because
// moveOrPose handles them.
void reflowLane(SceneDonPresentationController& controller, const SceneMotionActionDescriptor& descriptor,
                const std::string& owner, const std::vector<const PieceMotionIntent*>& group,
                const SceneMotionSnapshot& previous, const SceneMotionSnapshot& current,
                const OrderedMap<std::string, std::int64_t>& ordinals,
                const engine::OrderedMap<std::string, SceneRect>* laneRects) {
  // One intent without an id is enough to match the whole lane by position instead of by id.
  const bool anonymous =
      std::any_of(group.begin(), group.end(), [](const auto* intent) { return !intent->cardInstanceId; });
  IdSet moving;
  for (const auto* intent : group) {
    if (intent->cardInstanceId) {
      moving.insert(*intent->cardInstanceId);
      continue;
    }
    const auto* ordinal = ordinals.find(intent->motionId);
    // The source is looked up in the previous snapshot, where the DON!! still lies in the lane.
    // The ordinal makes several anonymous intents pick different pieces; without it they could all
    // resolve to the same one. An intent whose source has no entry adds nothing to the set.
    const auto source = resolvePieceMotionEndpoint(
        intent->source, *intent, {}, previous, true,
        {.anonymousDonSource = ordinal ? std::optional<std::int64_t>(*ordinal) : std::nullopt});
    if (source && source->entry) moving.insert(source->entry->id);
  }
  const auto before = sceneCostLaneRectsForPlayer(previous, owner);
  const auto after = sceneCostLaneRectsForPlayer(current, owner);
  std::vector<std::pair<std::string, SceneRect>> from;
  std::vector<std::pair<std::string, SceneRect>> to;
  if (anonymous) {
    // Opponent DON!! ids may change between snapshots: the lane is matched by position.
    auto beforeIds = idsByCostIndex(previous, owner, before);
    // Leaving pieces must go before the pairing, or the ranks would be shifted. With a, b, c, d
    // before, d leaving and p, q, r after, the pairs are a-p, b-q and c-r.
    std::erase_if(beforeIds, [&](const auto& id) { return moving.contains(id); });
    const auto afterIds = idsByCostIndex(current, owner, after);
    // When the two sides differ in length, the surplus pieces at the end get no reflow.
    for (std::size_t j = 0; j < std::min(beforeIds.size(), afterIds.size()); ++j) {
      const auto& oldId = beforeIds[j];
      const auto& newId = afterIds[j];
      // Both lists are keyed by the new id, so the start and end of a piece can be matched. The
      // dereferenced lookup runs even when a live rectangle exists; it cannot be null because the
      // id was taken from that same map.
      from.emplace_back(newId, laneRect(laneRects, oldId).value_or(*before.find(oldId)));
      to.emplace_back(newId, *after.find(newId));
    }
  } else {
    for (const auto& [id, rect] : after) {
      // A DON!! that was not in the lane before has no start position, so it is skipped, as is a
      // leaving one that the current snapshot still lists.
      if (moving.contains(id) || !before.find(id)) continue;
      from.emplace_back(id, laneRect(laneRects, id).value_or(*before.find(id)));
      to.emplace_back(id, rect);
    }
  }
  // Both lists hold the same ids in the same order. The call is made even when they are empty.
  controller.registerCostLaneReflow(descriptor, SceneDonLaneRects(std::move(from)), owner,
                                    SceneDonLaneRects(std::move(to)));
}

// A DON!! returning to its deck shows the back, whatever its entries look like. Otherwise the look
// at the destination wins over the one at the source, and without either entry it depends on
// whether the viewer owns the piece.
SceneMotionVisual donVisualFor(const PieceMotionIntent& intent, const std::optional<SceneResolvedPieceMotionEndpoint>& src,
                               const std::optional<SceneResolvedPieceMotionEndpoint>& dst,
                               const SceneMotionSnapshot& current) {
  if (intent.destination.zone == PieceMotionZone::donDeck) {
    return {.kind = SceneMotionItemKind::don, .label = "DON", .faceDown = false,
            .imageAsset = std::string(sceneDonBackAsset)};
  }
  if (dst && dst->entry) return dst->entry->visual;
  if (src && src->entry) return src->entry->visual;
  return sceneMotionDonVisual(intent.ownerPlayerId == current.viewerPlayerId);
}

// Resolves both ends, settles the id of the piece, picks a start rectangle and registers the move.
// An intent that lacks a destination or a start can still be merged into a running motion, but
// starts no new one.
void moveOrPose(SceneDonPresentationController& controller, const SceneMotionActionDescriptor& descriptor,
                const PieceMotionIntent& intent, const SceneMotionSnapshot& previous,
                const SceneMotionSnapshot& current, const OrderedMap<std::string, std::int64_t>& ordinals,
                const engine::OrderedMap<std::string, SceneRect>* laneRects, IdSet& consumed) {
  const auto* ordinal = ordinals.find(intent.motionId);
  const SceneMotionEndpointOrdinals endpointOrdinals{
      .anonymousDonSource = ordinal ? std::optional<std::int64_t>(*ordinal) : std::nullopt};
  // The packet sizes are passed empty, so a pending-effect endpoint without an entry gets no
  // computed lane slot here.
  const auto src = resolvePieceMotionEndpoint(intent.source, intent, {}, previous, true, endpointOrdinals);
  const auto dst = resolvePieceMotionEndpoint(intent.destination, intent, {}, current, false, endpointOrdinals);
  if (isExplicitCostDonPoseChange(intent)) {
    std::optional<std::string> donId = intent.cardInstanceId;
    if (!donId && dst && dst->entry) donId = dst->entry->id;
    if (!donId && src && src->entry) donId = src->entry->id;
    // Merging comes first, so a pose is registered only when the controller had nothing to merge
    // the intent into.
    if (!controller.mergeExisting(descriptor, intent)) controller.registerPose(descriptor, intent, donId);
    return;
  }
  const auto transactionId = sceneMotionDescriptorTransactionId(descriptor);
  std::string donId;
  if (intent.cardInstanceId) {
    donId = *intent.cardInstanceId;
  } else if (intent.source.zone == PieceMotionZone::donDeck && intent.destination.zone == PieceMotionZone::costArea &&
             dst && dst->entry) {
    donId = dst->entry->id;
  } else {
    // A made-up id for a piece that cannot be named: transaction "t" with timing ordinal 2 gives
    // "public-motion-don:t:2". It stays the same when the same intent is seen again, so a later
    // pass finds the same piece key.
    donId = "public-motion-don:" + transactionId + ":" +
            (intent.timingOrdinal ? std::to_string(*intent.timingOrdinal) : intent.motionId);
  }
  if (donId.empty()) return;
  if (!dst) {
    controller.mergeExisting(descriptor, intent);
    return;
  }
  const auto piece = SceneDonPresentationController::pieceKey(intent.ownerPlayerId, donId);
  std::optional<SceneRect> chained;
  // A piece already in flight starts its next leg from where it is now; starting from the lane
  // would make it jump.
  if (const auto* running = controller.activeMove(piece)) chained = running->currentRect();
  std::optional<SceneRect> released;
  if (!chained) {
    // The drag release is consulted only for a piece that is not in flight.
    released = dragReleaseOriginRectForExplicitIntent(intent, current, consumed, descriptor.actionId);
  }
  const auto lane = laneRect(laneRects, donId);
  // Order of preference for the start: running move, drag release, live lane rectangle, and last
  // the source resolved from the previous snapshot.
  std::optional<SceneRect> from = chained ? chained : released ? released : lane;
  if (!from && src) from = src->rect;
  if (!from) {
    controller.mergeExisting(descriptor, intent);
    return;
  }
  std::optional<SceneCardRestAnimationDirection> direction;
  // A turn needs both rest states known and different; if either is missing, the piece travels
  // without turning.
  if (intent.sourceRested && intent.destinationRested && *intent.sourceRested != *intent.destinationRested) {
    direction = *intent.destinationRested ? SceneCardRestAnimationDirection::toRested
                                          : SceneCardRestAnimationDirection::toActive;
  }
  const bool toActive = direction == SceneCardRestAnimationDirection::toActive;
  // The rested end of a turn is converted to its upright shape, so start and end have the same
  // orientation and the turn itself is carried by restDirection. Without a turn both rectangles
  // pass unchanged, even if both are rested.
  SceneRect start = toActive ? sceneUprightRectForRestedHitRect(*from) : *from;
  SceneRect end = direction == SceneCardRestAnimationDirection::toRested ? sceneUprightRectForRestedHitRect(dst->rect)
                                                                          : dst->rect;
  std::optional<std::int64_t> attachSourceIndex;
  if (intent.source.zone == PieceMotionZone::costArea && intent.destination.zone == PieceMotionZone::attachedDon) {
    if (usesOpponentRightAnonymousActiveAttachSource(previous, intent)) {
      // The id of such an anonymous piece is made up above, so the lane index has to come from the
      // resolved source entry.
      attachSourceIndex = sceneCostDonIndexFor(previous, intent.ownerPlayerId, src && src->entry ? src->entry->id : "");
    }
    // If that gave nothing, the index in the intent is used, then the lane index of the piece's
    // own id.
    if (!attachSourceIndex) attachSourceIndex = intent.source.index;
    if (!attachSourceIndex) attachSourceIndex = sceneCostDonIndexFor(previous, intent.ownerPlayerId, donId);
  }
  SceneDonPresentationMoveCommand command{.transactionId = transactionId,
                                          .actionId = descriptor.actionId,
                                          .motionId = intent.motionId,
                                          .semanticKey = sceneMotionSemanticKeyForIntent(intent),
                                          .ownerPlayerId = intent.ownerPlayerId,
                                          .donId = donId,
                                          .fromRect = start,
                                          .toRect = end,
                                          .visual = donVisualFor(intent, src, dst, current),
                                          .serverConfirmed = descriptor.canonical,
                                          .destinationSlotKey = dst->slotKey,
                                          .attachSourceIndex = attachSourceIndex,
                                          .restDirection = direction,
                                          .destinationRested = intent.destinationRested};
  if (!chained && !released) {
    const SceneRect seen = lane ? *lane : *from;
    // Lets the controller read a fresh start while the lane itself is still moving, with the same
    // upright conversion as the start above. The map is captured as a plain pointer, so it must
    // outlive every call of this provider; with a null map the answer stays at the rectangle seen
    // now.
    command.currentRectProvider = [laneRects, donId, seen, toActive]() -> std::optional<SceneRect> {
      const auto now = laneRect(laneRects, donId).value_or(seen);
      return toActive ? sceneUprightRectForRestedHitRect(now) : now;
    };
  }
  controller.registerMove(descriptor, intent, command);
}

}  // namespace

SceneDonLaneRects sceneCostLaneRectsForPlayer(const SceneMotionSnapshot& snapshot, const std::string& playerId) {
  std::vector<std::pair<std::string, SceneRect>> rects;
  for (const auto& [id, entry] : snapshot.entries) {
    if (entry.ownerPlayerId == playerId && entry.zone == SceneMotionZone::costDon) rects.emplace_back(id, entry.rect);
  }
  return SceneDonLaneRects(std::move(rects));
}

SceneDonLaneLayouts sceneCostLaneRectsByPlayer(const SceneMotionSnapshot& snapshot) {
  std::vector<std::string> players;
  for (const auto& [id, entry] : snapshot.entries) {
    if (entry.zone != SceneMotionZone::costDon) continue;
    if (std::find(players.begin(), players.end(), entry.ownerPlayerId) == players.end()) {
      players.push_back(entry.ownerPlayerId);
    }
  }
  std::vector<std::pair<std::string, SceneDonLaneRects>> layouts;
  // A player is listed only because of a cost-area entry, so no layout is empty.
  for (const auto& player : players) layouts.emplace_back(player, sceneCostLaneRectsForPlayer(snapshot, player));
  return SceneDonLaneLayouts(std::move(layouts));
}

std::optional<std::int64_t> sceneCostDonIndexFor(const SceneMotionSnapshot& snapshot, const std::string& playerId,
                                                 const std::string& donId) {
  for (const auto& [id, entry] : snapshot.entries) {
    if (id != donId || entry.ownerPlayerId != playerId || entry.zone != SceneMotionZone::costDon) continue;
    if (!entry.slotKey) return std::nullopt;
    const auto& key = *entry.slotKey;
    // A key without a colon is read as a number from its first character.
    const auto colon = key.rfind(':');
    const auto digits = std::string_view(key).substr(colon == std::string::npos ? 0 : colon + 1);
    std::int64_t index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The whole rest of the key must be a number that fits: "x:12" gives 12, while "x:12a", "x:"
    // and an overflowing value give nothing.
    if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
    return index;
  }
  return std::nullopt;
}

// Swaps width and height around the centre: {0, 0, 84, 60} becomes {12, -12, 72, 72}. A square or
// upright rectangle comes back as it is, so converting twice changes nothing more.
SceneRect sceneUprightRectForRestedHitRect(const SceneRect& rect) {
  if (rect.width() <= rect.height()) return rect;
  const double cx = (rect.left + rect.right) / 2;
  const double cy = (rect.top + rect.bottom) / 2;
  const double halfWidth = rect.height() / 2;
  const double halfHeight = rect.width() / 2;
  return {cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight};
}

std::vector<SceneMotionActionDescriptor> sceneDonPresentationDescriptors(const SceneMotionSnapshot& snapshot) {
  std::vector<SceneMotionActionDescriptor> descriptors;
  for (const auto& descriptor : snapshot.actionDescriptors) {
    // Canonical descriptors in the list are passed over; the canonical one is built below from the
    // acknowledged fields.
    if (!descriptor.canonical) descriptors.push_back(descriptor);
  }
  if (snapshot.acknowledgedActionId && snapshot.acknowledgedPlayerId) {
    // Needs both the action id and the player id. The sequence is one less than the snapshot's,
    // but not below 0: 5 gives 4, and 0 stays 0.
    descriptors.push_back({.actionId = *snapshot.acknowledgedActionId,
                           .serverActionSequence = std::max<std::int64_t>(0, snapshot.serverActionSequence - 1),
                           .playerId = *snapshot.acknowledgedPlayerId,
                           .action = snapshot.acknowledgedAction.value_or(engine::GameAction{}),
                           .canonical = true,
                           .pieceMotionIntents = snapshot.pieceMotionIntents});
  }
  return descriptors;
}

IdSet reconcileDonPresentation(SceneDonPresentationController& controller, const SceneMotionSnapshot& previous,
                               const SceneMotionSnapshot& current,
                               const engine::OrderedMap<std::string, SceneRect>* laneMotionCurrentRects) {
  IdSet consumed;
  for (const auto& descriptor : sceneDonPresentationDescriptors(current)) {
    std::vector<PieceMotionIntent> donIntents;
    for (const auto& intent : descriptor.pieceMotionIntents) {
      if (intent.kind == engine::PieceMotionKind::don) donIntents.push_back(intent);
    }
    // Sorting must be finished before the grouping below, which stores pointers into this vector.
    // Equal steps are ordered by motion id, so the result does not depend on the incoming order.
    std::stable_sort(donIntents.begin(), donIntents.end(), [](const auto& a, const auto& b) {
      return a.step != b.step ? a.step < b.step : a.motionId < b.motionId;
    });
    // Numbered from the descriptor's own intent order, not the sorted one, and computed once, so
    // the reflow and the move of an intent agree on which DON!! leaves.
    const auto ordinals = anonymousAttachSourceOrdinals(previous, descriptor.pieceMotionIntents);
    std::vector<std::string> owners;
    std::vector<std::vector<const PieceMotionIntent*>> groups;
    for (const auto& intent : donIntents) {
      // Only attaching from the cost area leads to a reflow; other DON!! intents go straight to
      // the second loop.
      if (intent.source.zone != PieceMotionZone::costArea || intent.destination.zone != PieceMotionZone::attachedDon) {
        continue;
      }
      const auto found = std::find(owners.begin(), owners.end(), intent.ownerPlayerId);
      if (found == owners.end()) {
        owners.push_back(intent.ownerPlayerId);
        groups.push_back({&intent});
      } else {
        groups[static_cast<std::size_t>(found - owners.begin())].push_back(&intent);
      }
    }
    for (std::size_t i = 0; i < owners.size(); ++i) {
      reflowLane(controller, descriptor, owners[i], groups[i], previous, current, ordinals, laneMotionCurrentRects);
    }
    for (const auto& intent : donIntents) {
      moveOrPose(controller, descriptor, intent, previous, current, ordinals, laneMotionCurrentRects, consumed);
    }
  }
  return consumed;
}

}  // namespace zelk::online::game_scene::motion
