/*
 * Turns piece motion intents into card flights between the previous and the next snapshot.
 * Optimistic local actions and the snapshot's own intents both run through planExplicitIntents,
 * which sorts them, builds lookup tables over the whole batch, then resolves both ends of each
 * card intent and pushes a flight. The tables must exist before the first flight, because
 * ordinals, packet sizes and stagger groups depend on all intents together. Handled ids and
 * consumed drag origins are recorded in the shared context. Opening hands take a separate path
 * that needs only one snapshot and no intents.
 */
#include "game_scene/motion/motion_planner.h"

#include <QDebug>
#include <algorithm>

#include "enum_names.h"
#include "game_scene/game_scene_view_model.h"
#include "game_scene/motion/motion_entry_rules.h"
#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_life_look.h"
#include "game_scene/motion/motion_reveal.h"
#include "game_scene/motion/motion_snapshot_keys.h"

namespace zelk::online::game_scene::motion {

namespace {

using engine::PieceMotionIntent;
using engine::PieceMotionZone;

// Upper bound on the skipped-move lines kept for duplicate checks, so the list cannot grow during
// a long match.
constexpr std::size_t rememberedDebugLines = 64;

bool isCardIntent(const PieceMotionIntent& intent) { return intent.kind == engine::PieceMotionKind::card; }

bool motionPlannerNonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

std::string zoneName(PieceMotionZone zone) { return std::string(engine::enumName(zone)); }

std::int64_t motionPlannerHandCountOf(const SceneMotionSnapshot& snapshot, const std::string& playerId) {
  const auto* counts = snapshot.perPlayerCounts.find(playerId);
  // A player without counts is treated as having an empty hand.
  return counts ? (*counts)[handCount] : 0;
}

template <typename V>
std::optional<V> lookup(const OrderedMap<std::string, V>& map, const std::string& key) {
  // Returns a copy, so the result stays valid when the caller replaces the map, as bump does
  // below.
  const auto* value = map.find(key);
  return value ? std::optional<V>(*value) : std::nullopt;
}

void insertAll(IdSet& into, const IdSet& from) { addAll(into, from); }

}  // namespace

using engine::PieceMotionIntent;
using engine::PieceMotionZone;

// Where the player let the card go, when the intent starts from that place.
std::optional<SceneRect> dragReleaseOriginRectForExplicitIntent(const PieceMotionIntent& intent, const SceneMotionSnapshot& next,
                                               IdSet& consumedOrigins, const std::optional<std::string>& actionId) {
  if (!intent.cardInstanceId) return std::nullopt;
  std::optional<SceneMotionZone> expected;
  // Each source zone allows a drag origin from one scene zone. A deck card qualifies only when a
  // pending effect showed it and it goes to a hand: the viewer's card was in the revealed area,
  // another player's in the public second hand. Other sources leave expected empty and use no
  // origin.
  switch (intent.source.zone) {
    case PieceMotionZone::hand: expected = SceneMotionZone::hand; break;
    case PieceMotionZone::costArea: expected = SceneMotionZone::costDon; break;
    case PieceMotionZone::deck:
      if (intent.source.pendingEffectId && intent.destination.zone == PieceMotionZone::hand) {
        expected = intent.ownerPlayerId == next.viewerPlayerId ? SceneMotionZone::revealed
                                                               : SceneMotionZone::publicSecondHand;
      }
      break;
    default: break;
  }
  if (!expected) return std::nullopt;
  const auto* origin = next.dragReleaseOrigins.find(*intent.cardInstanceId);
  if (!origin) return std::nullopt;
  // An origin bound to an action is refused only when both action ids are known and differ; a
  // missing id on either side lets it through.
  if (origin->boundActionId && actionId && *origin->boundActionId != *actionId) return std::nullopt;
  // A card let go from the prepared hand has an intent that says hand, so the zones differ
  // although it is the same move. Only the way to the trash gets this exception.
  const bool handToTrashFromPrepared = intent.source.zone == PieceMotionZone::hand &&
                                       intent.destination.zone == PieceMotionZone::trash &&
                                       origin->zone == SceneMotionZone::preparedHand;
  if (origin->zone != *expected && !handToTrashFromPrepared) return std::nullopt;
  // Recorded only on success, so a refused origin is not marked as consumed.
  consumedOrigins.insert(*intent.cardInstanceId);
  return origin->rect;
}

bool isExplicitOrderedHandArrival(const PieceMotionIntent& intent) {
  if (!isCardIntent(intent) || intent.destination.zone != PieceMotionZone::hand) return false;
  // A deck-to-hand move without a pending effect counts as ordered even when it has no timing
  // group; other hand arrivals need the group prefix.
  if (intent.source.zone == PieceMotionZone::deck && !intent.source.pendingEffectId) return true;
  return intent.timingGroupId && intent.timingGroupId->starts_with("training-hand:");
}

bool isExplicitOrderedArrival(const PieceMotionIntent& intent) {
  if (isExplicitOrderedHandArrival(intent)) return true;
  if (!isCardIntent(intent) || !intent.timingGroupId) return false;
  const auto& group = *intent.timingGroupId;
  return (intent.destination.zone == PieceMotionZone::trash && group.starts_with("training-trash:")) ||
         (intent.destination.zone == PieceMotionZone::character && group.starts_with("training-character:"));
}

// Works on a copy. The order it returns matters later: ordinals are handed out in it, and life
// deals are recognised as neighbours in it.
std::vector<PieceMotionIntent> sortedExplicitIntents(const ImmutableList<PieceMotionIntent>& intents) {
  std::vector<PieceMotionIntent> sorted(intents.begin(), intents.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const PieceMotionIntent& a, const PieceMotionIntent& b) {
    if (a.step != b.step) return a.step < b.step;
    if (motionPlannerNonEmpty(a.timingGroupId) && a.timingGroupId == b.timingGroupId) {
      const auto ao = a.timingOrdinal.value_or(0);
      const auto bo = b.timingOrdinal.value_or(0);
      if (ao != bo) return ao < bo;
    }
    return a.motionId < b.motionId;
  });
  return sorted;
}

// Two passes are needed: the first counts and hands out ordinals, the second gives stagger keys
// only to groups whose final size is known to be two or more.
SceneExplicitIntentTables explicitIntentTables(const std::vector<PieceMotionIntent>& sorted,
                                               const std::string& snapshotKey, const std::string& viewerPlayerId) {
  SceneExplicitIntentTables tables;
  OrderedMap<std::string, std::int64_t> departuresByOwner;
  OrderedMap<std::string, std::int64_t> arrivalsByOwner;
  OrderedMap<std::string, std::int64_t> orderedArrivalGroups;
  OrderedMap<std::string, std::int64_t> packetGroups;
  const auto orderedGroup = [](const PieceMotionIntent& intent) -> std::optional<std::string> {
    if (!isExplicitOrderedArrival(intent) || !intent.timingGroupId) return std::nullopt;
    // The owner is part of the key, so equal group names from two players stay apart.
    return intent.ownerPlayerId + ":" + *intent.timingGroupId;
  };
  const auto packetGroup = [](const PieceMotionIntent& intent) -> std::optional<std::string> {
    // Takes only cards that enter a pending effect's packet from outside. A move that already
    // starts in a packet is left out.
    if (!isCardIntent(intent) || !intent.destination.pendingEffectId || intent.source.pendingEffectId) {
      return std::nullopt;
    }
    return intent.ownerPlayerId + ":" + *intent.destination.pendingEffectId + ":" + std::to_string(intent.step);
  };
  const auto bump = [](OrderedMap<std::string, std::int64_t>& map, const std::string& key) {
    const auto value = lookup(map, key).value_or(0);
    // set returns a new map, so the variable has to be reassigned. The old value is returned, so
    // ordinals start at 0 while the map ends with the total.
    map = map.set(key, value + 1);
    return value;
  };

  for (const auto& intent : sorted) {
    // Runs before the card check, so intents of other kinds also widen a packet. The size is the
    // highest index plus one: indexes 0, 1 and 4 give 5, and an end without an index counts as 0.
    for (const auto* end : {&intent.source, &intent.destination}) {
      if (!end->pendingEffectId) continue;
      const auto size = end->index.value_or(0) + 1;
      if (size > lookup(tables.packetSizes, *end->pendingEffectId).value_or(0)) {
        tables.packetSizes = tables.packetSizes.set(*end->pendingEffectId, size);
      }
    }
    if (!isCardIntent(intent)) continue;
    // Only hands the viewer does not own need departure ordinals; planExplicitIntents passes them
    // on to pick the hidden source card.
    if (intent.source.zone == PieceMotionZone::hand && intent.ownerPlayerId != viewerPlayerId) {
      tables.hiddenHandDepartureOrdinals = tables.hiddenHandDepartureOrdinals.set(intent.motionId, bump(departuresByOwner, intent.ownerPlayerId));
    }
    if (intent.destination.zone == PieceMotionZone::hand) {
      tables.handArrivalOrdinals = tables.handArrivalOrdinals.set(intent.motionId, bump(arrivalsByOwner, intent.ownerPlayerId));
    }
    if (const auto group = orderedGroup(intent)) bump(orderedArrivalGroups, *group);
    if (const auto group = packetGroup(intent)) bump(packetGroups, *group);
  }
  // Copied after the loop, when each value has become the owner's total of arriving cards.
  tables.handArrivalCounts = arrivalsByOwner;

  for (const auto& intent : sorted) {
    // A group of one has nothing to stagger against and gets no key.
    if (const auto group = orderedGroup(intent); group && lookup(orderedArrivalGroups, *group) >= 2) {
      tables.orderedArrivalStaggerKeys = tables.orderedArrivalStaggerKeys.set(intent.motionId, "explicit-ordered-arrival:" + snapshotKey + ":" + *group);
    }
    if (const auto group = packetGroup(intent); group && lookup(packetGroups, *group) >= 2) {
      tables.packetStaggerKeys = tables.packetStaggerKeys.set(intent.motionId, "explicit-packet:" + snapshotKey + ":" + *group);
    }
  }

  const auto isDeckToLife = [](const PieceMotionIntent& intent) {
    return isCardIntent(intent) && intent.source.zone == PieceMotionZone::deck &&
           intent.destination.zone == PieceMotionZone::life;
  };
  // Finds runs of neighbouring deck-to-life intents. If positions 3, 4 and 5 are deals, end stops
  // at 6, all three get a key ending in ":3", and the scan goes on at 6. A run is not split by
  // owner.
  for (std::size_t start = 0; start < sorted.size();) {
    std::size_t end = start;
    while (end < sorted.size() && isDeckToLife(sorted[end])) ++end;
    if (end - start >= 2) {
      const auto key = "explicit-life-deal:" + snapshotKey + ":" + std::to_string(start);
      for (auto i = start; i < end; ++i) tables.lifeDealStaggerKeys = tables.lifeDealStaggerKeys.set(sorted[i].motionId, key);
    }
    // When no deal was found end equals start, so the step of one is what keeps the loop moving.
    start = end == start ? start + 1 : end;
  }
  return tables;
}

std::optional<SceneMotionVisual> explicitIntentCardVisual(const SceneMotionSnapshot& snapshot,
                                                         const PieceMotionIntent& intent) {
  if (!isCardIntent(intent) || !intent.cardPublicId) return std::nullopt;
  // The card model needs an instance id, so an intent without one gets an id made from its motion
  // id.
  const engine::GameCard card{.instanceId = intent.cardInstanceId.value_or("explicit-motion:" + intent.motionId),
                              .publicId = *intent.cardPublicId,
                              .ownerPlayerId = intent.ownerPlayerId};
  static const cards::TidewakeCardsById noCards;
  const auto& catalogue = snapshot.catalogueCardsById ? *snapshot.catalogueCardsById : noCards;
  return sceneMotionCardVisual(SceneHandCard::fromGameCard(card, catalogue));
}

SceneMotionFlightPlanner::SceneMotionFlightPlanner(DebugLog debugLog) : debugLog_(std::move(debugLog)) {
  // An empty function would throw when called, so a missing logger is replaced here once and
  // logSkipped can call it unchecked.
  if (!debugLog_) debugLog_ = [](const std::string& line) { qDebug().noquote() << QString::fromStdString(line); };
}

bool SceneMotionFlightPlanner::isKnownMove(const std::string& transactionId, const SceneMotionSemanticKey& key) const {
  if (!scope_.transactions) return false;
  const auto* transaction = scope_.transactions->find(transactionId);
  if (!transaction) return false;
  const auto lifecycle = transaction->lifecycleOf(key);
  // A cancelled move counts as unknown, as does a key the transaction has no lifecycle for.
  return lifecycle && *lifecycle != SceneMotionLifecycle::cancelled;
}

void SceneMotionFlightPlanner::logSkipped(const std::string& line) {
  if (std::find(printedLines_.begin(), printedLines_.end(), line) != printedLines_.end()) return;
  printedLines_.push_back(line);
  // The oldest line leaves first. A line that has dropped out is printed again the next time it
  // occurs.
  if (printedLines_.size() > rememberedDebugLines) printedLines_.pop_front();
  debugLog_(line);
}

void SceneMotionFlightPlanner::addOptimisticKnownMotionFlights(SceneMotionFlightSourceContext& context) {
  const auto& next = context.next;
  if (context.startPolicy == SceneMotionStartPolicy::paused) return;
  if (!next.snapshotKey.starts_with(SceneViewModel::optimisticKeyPrefix)) return;
  // An optimistic snapshot without an action and its id has no local move to show.
  if (!next.motionAction || !next.motionActionId) return;
  for (const auto& descriptor : next.actionDescriptors) {
    // Canonical descriptors are left out here, as are those with no intents.
    if (descriptor.canonical || descriptor.pieceMotionIntents.empty()) continue;
    const auto type = descriptor.action.type;
    // The opening hand choices get no flights from this path, even if their descriptors carry
    // intents.
    if (type == engine::GameActionType::keepOpeningHand || type == engine::GameActionType::takeMulligan) continue;
    planExplicitIntents(context, {.actionId = descriptor.actionId,
                                  .actionPlayerId = descriptor.playerId,
                                  .intents = &descriptor.pieceMotionIntents,
                                  .keyPrefix = "optimistic-explicit"});
  }
}

void SceneMotionFlightPlanner::addExplicitPieceMotionFlights(SceneMotionFlightSourceContext& context) {
  // Empty options make the planner take the snapshot's own intents and its acknowledged action id.
  planExplicitIntents(context, {});
}

void SceneMotionFlightPlanner::planExplicitIntents(SceneMotionFlightSourceContext& context,
                                                   const SceneExplicitPlanOptions& options) {
  if (context.startPolicy == SceneMotionStartPolicy::paused) return;
  const auto& next = context.next;
  const auto& previous = context.previous;
  const auto& intents = options.intents ? *options.intents : next.pieceMotionIntents;
  if (intents.empty()) return;
  const auto sorted = sortedExplicitIntents(intents);
  const auto& viewer = next.viewerPlayerId;
  const auto tables = explicitIntentTables(sorted, next.snapshotKey, viewer);

  const std::optional<std::string> actionId = options.actionId ? options.actionId : next.acknowledgedActionId;
  // Without an action id the server sequence names the batch: sequence 42 gives "server:42". This
  // keeps group keys of different updates apart.
  const std::string actionKey = actionId ? *actionId : "server:" + std::to_string(next.serverActionSequence);
  const auto preparedCounterKey =
      actionId ? lookup(next.preparedCounterKeysByActionId, *actionId) : std::nullopt;

  for (const auto& intent : sorted) {
    if (!isCardIntent(intent)) continue;
    const auto& owner = intent.ownerPlayerId;
    // The acting player is taken from the most specific source available: the caller's option, the
    // acknowledged player, the player of the motion action, and last the card's owner.
    const std::string actingPlayer = options.actionPlayerId ? *options.actionPlayerId
                                     : next.acknowledgedPlayerId ? *next.acknowledgedPlayerId
                                     : next.motionActionPlayerId ? *next.motionActionPlayerId
                                                                 : owner;
    // Unlike actionKey, this tries the motion action's id before the server sequence. The result
    // must equal the id the transaction was stored under, or isKnownMove cannot find it.
    const std::string transactionAction = actionId ? *actionId : next.motionActionId.value_or(actionKey);
    const auto transactionId = sceneMotionTransactionId(actingPlayer, transactionAction);

    const auto arrivalOrdinal = lookup(tables.handArrivalOrdinals, intent.motionId);
    const auto departureOrdinal = lookup(tables.hiddenHandDepartureOrdinals, intent.motionId);
    const auto semanticKey =
        sceneMotionSemanticKeyForIntent(intent, {.handArrival = arrivalOrdinal, .handDeparture = departureOrdinal});
    // Needs the instance id as well, which is why the id can be dereferenced later without another
    // check.
    const bool preparedCounterMove = preparedCounterKey && intent.cardInstanceId &&
                                     intent.source.zone == PieceMotionZone::hand &&
                                     intent.destination.zone == PieceMotionZone::trash;
    // A known move still gets a flight. Being known only silences the skip log and keeps the
    // flight out of the waiting group.
    const bool known = isKnownMove(transactionId, semanticKey);

    const bool toHand = intent.destination.zone == PieceMotionZone::hand;
    const bool hiddenHandArrival = toHand && owner != viewer;
    const bool hiddenHandSource = intent.source.zone == PieceMotionZone::hand && owner != viewer;
    // The source is looked up in the previous snapshot and the destination in the next one, since
    // the card has left the one place and reached the other.
    const auto source = resolvePieceMotionEndpoint(intent.source, intent, tables.packetSizes, previous, true,
                                                   {.hiddenHandSourceVisual = departureOrdinal});
    SceneMotionEndpointOrdinals destinationOrdinals;
    if (hiddenHandArrival) {
      const auto arrivals = lookup(tables.handArrivalCounts, owner).value_or(1);
      // Arrivals take the last places of a hidden hand. With 7 cards in the next snapshot and 2
      // arrivals, ordinals 0 and 1 give indexes 5 and 6.
      destinationOrdinals.hiddenHandLocalIndex = motionPlannerHandCountOf(next, owner) - arrivals + arrivalOrdinal.value_or(0);
    }
    const auto destination =
        resolvePieceMotionEndpoint(intent.destination, intent, tables.packetSizes, next, false, destinationOrdinals);
    // A flight needs both ends. The skipped intent marks nothing as handled, and its log line is
    // dropped when the move is already known.
    if (!source || !destination) {
      if (!known) {
        logSkipped("Scene motion skipped " + intent.motionId + ": " + zoneName(intent.source.zone) + " -> " +
                   zoneName(intent.destination.zone) + ".");
      }
      continue;
    }
    const auto& sourceEntry = source->entry;
    const auto& destinationEntry = destination->entry;
    const bool bottom = intent.destination.bottom;

    // What flies.
    std::optional<SceneMotionVisual> hiddenArrivalVisual;
    if (hiddenHandArrival) {
      const auto* arrived = intent.cardInstanceId ? next.entry(*intent.cardInstanceId) : nullptr;
      // A card that was face up at its source and is found in the next snapshot keeps the visual
      // it has there. Otherwise the face comes from the public id, and without one the value stays
      // empty and forces a card back below.
      if (intent.sourceFaceUp && intent.cardPublicId && arrived) {
        hiddenArrivalVisual = arrived->visual;
      } else {
        hiddenArrivalVisual = explicitIntentCardVisual(next, intent);
      }
    }
    const bool forcedFaceDown =
        (intent.destination.zone == PieceMotionZone::deck && !intent.destination.pendingEffectId) ||
        (hiddenHandArrival && !hiddenArrivalVisual);
    SceneMotionVisual fallback;
    // Moves out of a packet, and moves to a hand from anywhere but the deck, prefer the source's
    // look. The last condition sends the case without a source entry to the first branch, so the
    // else branch can dereference sourceEntry.
    const bool destinationFirst = (!intent.source.pendingEffectId &&
                                   (!toHand || intent.source.zone == PieceMotionZone::deck)) ||
                                  !sourceEntry;
    if (destinationFirst) {
      if (destinationEntry) {
        fallback = destinationEntry->visual;
      } else if (sourceEntry) {
        fallback = sourceEntry->visual;
      } else {
        fallback = explicitIntentCardVisual(next, intent).value_or(SceneMotionVisual::cardBack());
      }
    } else {
      fallback = sourceEntry->visual;
    }
    // Face down outranks everything, then the visual of a hidden hand arrival, then the fallback.
    SceneMotionVisual visual = forcedFaceDown ? SceneMotionVisual::cardBack()
                               : hiddenArrivalVisual ? *hiddenArrivalVisual
                                                     : fallback;
    const bool packetRevealToHand =
        intent.source.pendingEffectId && toHand && intent.sourceFaceUp && intent.cardPublicId;

    SceneMotionFlightData flight;
    flight.key = options.keyPrefix + ":" + intent.motionId;
    // A turn between rest and upright can be worked out only when both entries exist.
    flight.restDirection = sourceEntry && destinationEntry
                               ? restAnimationDirectionForFlight(*sourceEntry, destinationEntry->zone, *destinationEntry)
                               : std::nullopt;
    // Gets the caller's action id, not the acknowledged one, so intents from the snapshot can use
    // a bound origin whatever action it is bound to.
    flight.from = dragReleaseOriginRectForExplicitIntent(intent, next, context.consumedOrigins, options.actionId)
                      .value_or(source->rect);
    // Adjusted after the drag origin is chosen, so a released card gets the rest correction too.
    if (sourceEntry) flight.from = sourceRectForRestAnimation(*sourceEntry, flight.from, flight.restDirection);
    flight.to = destination->rect;
    if (destinationEntry) flight.to = targetRectForRestAnimation(*destinationEntry, flight.to, flight.restDirection);
    flight.visual = visual;
    flight.sourceSlotKey = source->slotKey;
    flight.destinationSlotKey = destination->slotKey;
    if (sourceEntry) flight.movingCardIds.insert(sourceEntry->id);
    if (destinationEntry) flight.movingCardIds.insert(destinationEntry->id);
    if (intent.cardInstanceId) flight.movingCardIds.insert(*intent.cardInstanceId);
    if (sourceEntry) flight.sourceCardIds.insert(sourceEntry->id);
    if (destinationEntry) flight.targetCardIds.insert(destinationEntry->id);
    // A card going to the deck does not add its own id as a target; only a destination entry, if
    // found, is named there.
    if (intent.cardInstanceId && intent.destination.zone != PieceMotionZone::deck) {
      flight.targetCardIds.insert(*intent.cardInstanceId);
    }
    // The prepared card is hidden by its id, and in return the trash slot is not hidden below.
    if (preparedCounterMove) flight.hiddenCardIds.insert(*intent.cardInstanceId);
    if (destinationEntry) insertAll(flight.hiddenCardIds, hiddenCardIdsForTarget(*destinationEntry));
    if (bottom && sourceEntry) insertAll(flight.hiddenCardIds, hiddenCardIdsForTarget(*sourceEntry));
    if (intent.source.zone == PieceMotionZone::life) {
      flight.hiddenLifeKeys.insert(sceneMotionLifeKey(owner, intent.source.index.value_or(0)));
    }
    // For a card slid under a pile the destination slot stays drawn, and the ids of the source
    // entry are hidden instead.
    if (!bottom && !preparedCounterMove) flight.hiddenSlotKeys.insert(destination->slotKey);
    if (hiddenHandSource) flight.hiddenSlotKeys.insert(source->slotKey);
    if (destinationEntry) flight.dragPayload = destinationEntry->dragPayload;
    flight.allowsDrag = false;
    flight.claimsSlots = true;

    // An unknown move waits when either of its entries is already part of movement the context
    // knows of.
    const bool waiting = !known && ((sourceEntry && entryAlreadyInActiveFlight(*sourceEntry, context.movingCardIds,
                                                                               context.movingDonIds,
                                                                               context.claimedSlotKeys)) ||
                                    (destinationEntry &&
                                     entryAlreadyInActiveFlight(*destinationEntry, context.movingCardIds,
                                                                context.movingDonIds, context.claimedSlotKeys)));
    // The sequence group decides which flights go together, and the first fitting case wins.
    // Ordered arrivals, packets and waiting moves put the motion id in the key and so stand alone.
    // Plain moves share one per step, for example "explicit-step:server:42:1".
    if (preparedCounterMove) {
      flight.sequenceGroupKey = "prepared-counter:" + *preparedCounterKey;
    } else if (tables.orderedArrivalStaggerKeys.find(intent.motionId)) {
      flight.sequenceGroupKey = "explicit-ordered-arrival-step:" + actionKey + ":" + intent.motionId;
    } else if (tables.packetStaggerKeys.find(intent.motionId)) {
      flight.sequenceGroupKey = "explicit-packet-step:" + actionKey + ":" + intent.motionId;
    } else if (waiting) {
      flight.sequenceGroupKey = "explicit-wait:" + actionKey + ":" + intent.motionId;
    } else {
      flight.sequenceGroupKey = "explicit-step:" + actionKey + ":" + std::to_string(intent.step);
    }
    // An intent can be in more than one table, so the order is the priority: ordered arrival, then
    // packet, then life deal.
    for (const auto* staggerKeys :
         {&tables.orderedArrivalStaggerKeys, &tables.packetStaggerKeys, &tables.lifeDealStaggerKeys}) {
      if (const auto* key = staggerKeys->find(intent.motionId)) {
        flight.staggerGroupKey = *key;
        break;
      }
    }

    // A revealed card on its way to the hand hands over at first paint, so no pending copy is
    // shown at the source.
    flight.waitsForFirstPaintHandoff =
        packetRevealToHand && sourceEntry && sourceEntry->zone == SceneMotionZone::revealed;
    if (flight.waitsForFirstPaintHandoff) {
      flight.showsPendingSource = false;
    } else {
      flight.showsPendingSource = preparedCounterMove || sourceEntry || hiddenHandSource || packetRevealToHand;
    }
    if (intent.source.zone == PieceMotionZone::life) {
      // A missing index is read as 0, the same value used for the hidden Life key above.
      const auto index = intent.source.index.value_or(0);
      flight.isLifePacket = true;
      flight.lifePlayerId = owner;
      flight.lifeIndex = index;
      flight.lifeIndexes = {index};
      // The slot rects come from the previous snapshot, where the card still lay in Life.
      if (const auto* anchors = previous.anchorsByPlayerId.find(owner)) {
        flight.lifeSlotRects = anchors->reservedLifeSlotRects;
      }
    }
    // Follows the source's own look first. For a hidden hand without an entry the waiting card is
    // a back, so the face is not shown before the flight.
    if (sourceEntry) {
      flight.pendingSourceVisual = sourceEntry->visual;
    } else if (preparedCounterMove) {
      flight.pendingSourceVisual = destinationEntry ? destinationEntry->visual
                                                    : explicitIntentCardVisual(next, intent).value_or(SceneMotionVisual{});
    } else if (hiddenHandSource) {
      flight.pendingSourceVisual = SceneMotionVisual::cardBack();
    } else if (packetRevealToHand) {
      flight.pendingSourceVisual = flight.visual;
    }
    flight.forceSequential = true;
    flight.sourceEffectCardId = intent.causeInstanceId;
    // Of the explicit moves, only bottom insertions hold back the snapshot sync.
    flight.lockSnapshotSync = bottom;
    flight.bottomInsertion = bottom;
    flight.transactionId = transactionId;
    flight.semanticKey = semanticKey;

    // A plain draw without a timing group passes the first test but not the second, and keeps the
    // destination resolved earlier.
    if (isExplicitOrderedHandArrival(intent) && intent.timingGroupId) {
      if (const auto* anchors = next.anchorsByPlayerId.find(owner)) {
        const auto arrivals = lookup(tables.handArrivalCounts, owner).value_or(1);
        const auto ordinal = intent.timingOrdinal.value_or(0);
        // The hand size before this batch, kept from going below zero when the counts lag behind
        // the arrivals.
        const auto base = std::max<std::int64_t>(motionPlannerHandCountOf(next, owner) - arrivals, 0);
        flight.orderedArrivalKey = owner + ":" + *intent.timingGroupId;
        flight.orderedArrivalOrdinal = ordinal;
        flight.orderedArrivalBaseCount = base;
        flight.orderedArrivalLaneRect = anchors->handRect;
        flight.orderedArrivalLaneCentered = false;
        const auto slot = ordinal + base;
        // Replaces the earlier target. With 7 cards and 2 arrivals the base is 5, so ordinal 1
        // gets slot 6 in a row of 7: each card lands as the last one of the hand at that moment.
        flight.to = sceneMotionHandCardRect(anchors->handRect, next.cardSize, slot + 1, false, slot);
      }
    }
    // Cards that reach the hand out of a packet are flagged as already counted.
    flight.handArrivalAlreadyCounted = toHand && intent.source.pendingEffectId.has_value();

    // Intents skipped above never get here, so their entries stay open to later flight sources
    // that check these sets.
    if (sourceEntry) context.handledOldIds.insert(sourceEntry->id);
    if (destinationEntry) context.handledNewIds.insert(destinationEntry->id);
    context.flights.push_back(std::move(flight));
  }
}

void SceneMotionFlightPlanner::addLifeLookReturnHintFlights(SceneMotionFlightSourceContext& context) {
  // Uses the scope's set when there is one and the planner's own otherwise. It is passed by
  // reference, so the chosen set is the one that remembers played hints.
  motion::addLifeLookReturnHintFlights(
      context, scope_.playedLifeLookHintSignatures ? *scope_.playedLifeLookHintSignatures : playedLifeLookHints_);
}

void SceneMotionFlightPlanner::addPublicLifeRevealBoardFlights(SceneMotionFlightSourceContext& context) {
  motion::addPublicLifeRevealBoardFlights(context);
}

void SceneMotionFlightPlanner::addTw10058SingleRevealHandToBoardFlights(SceneMotionFlightSourceContext& context) {
  // A shared empty value stands in when the scope has no contexts.
  static const SceneTw10058MotionContexts none;
  motion::addTw10058SingleRevealHandToBoardFlights(context,
                                                   scope_.tw10058MotionContexts ? *scope_.tw10058MotionContexts : none);
}

SceneMotionFlightData sceneDeckToHandFlight(const SceneRect& from, const std::string& key, const std::string& playerId,
                                            const std::optional<SceneMotionSemanticKey>& semanticKey,
                                            const std::string& sequenceGroupKey, const SceneMotionEntry& handEntry,
                                            const std::optional<std::string>& transactionId) {
  SceneMotionFlightData flight;
  flight.key = key;
  flight.from = from;
  flight.to = handEntry.rect;
  flight.visual = flightVisualForEntry(handEntry);
  flight.sourceSlotKey = sceneMotionDeckSlotKey(playerId);
  flight.destinationSlotKey = handEntry.slotKey;
  flight.movingCardIds = movingCardIdsForEntry(handEntry);
  flight.movingDonIds = movingDonIdsForEntry(handEntry);
  flight.targetCardIds = flight.movingCardIds;
  flight.targetDonIds = flight.movingDonIds;
  // The hand card is hidden by id while its copy flies; the slot hidden by key is the deck's.
  flight.hiddenCardIds = hiddenCardIdsForTarget(handEntry);
  flight.hiddenDonIds = hiddenDonIdsForTarget(handEntry);
  flight.hiddenSlotKeys = singleIdSet(sceneMotionDeckSlotKey(playerId));
  flight.dragPayload = handEntry.dragPayload;
  flight.allowsDrag = true;
  flight.claimsSlots = true;
  flight.sequenceGroupKey = sequenceGroupKey;
  flight.staggerGroupKey = "opening-hand-deal";
  flight.transactionId = transactionId;
  flight.semanticKey = semanticKey;
  // The snapshot's hand already includes the dealt cards, so their landing must not be treated as
  // a further addition.
  flight.handArrivalAlreadyCounted = true;
  return flight;
}

SceneMotionFlights sceneOpeningHandDealFlights(const SceneMotionSnapshot& snapshot,
                                               const std::optional<std::string>& transactionId) {
  SceneMotionFlights flights;
  for (const auto& [playerId, counts] : snapshot.perPlayerCounts) {
    const auto* anchors = snapshot.anchorsByPlayerId.find(playerId);
    // A player without anchors has no deck position to deal from and gets no flights.
    if (!anchors) continue;
    const auto hand = handEntriesBySlot(snapshot, playerId);
    for (std::size_t rank = 0; rank < hand.size(); ++rank) {
      const auto i = static_cast<std::int64_t>(rank);
      const auto& entry = *hand[rank];
      std::optional<SceneMotionSemanticKey> key;
      // A semantic key has meaning only within a transaction, so both are present or both are
      // absent.
      if (transactionId) key = sceneMotionHandArrivalSemanticKey(i, playerId);
      // The sequence group holds the rank but not the player, so the cards of equal rank share
      // one: the first card of each hand has "opening-hand-rank:0". The flight key adds player and
      // entry id to stay distinct.
      flights.push_back(sceneDeckToHandFlight(anchors->deckTopRect,
                                              "opening-hand:" + playerId + ":" + std::to_string(i) + ":" + entry.id,
                                              playerId, key, "opening-hand-rank:" + std::to_string(i), entry,
                                              transactionId));
    }
  }
  return flights;
}

SceneMotionFlights SceneMotionFlightPlanner::openingHandDealFlights(const SceneMotionSnapshot& snapshot,
                                                                    const std::string& transactionId) {
  // A local match deals without a transaction: the scope hands an empty id.
  const std::optional<std::string> id =
      snapshot.isOnlineMatch && !transactionId.empty() ? std::optional(transactionId) : std::nullopt;
  return sceneOpeningHandDealFlights(snapshot, id);
}

}  // namespace zelk::online::game_scene::motion
