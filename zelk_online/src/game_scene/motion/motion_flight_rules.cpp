/*
 * Adjusts the order and timing of a finished flight list through eight passes, and keeps a
 * per-player record of hand entries for later TW10-058 flights. The passes recognise flights by
 * prefixes of their keys, slot keys and group keys, and by the snapshot. They talk to each other
 * through the flights themselves: one pass may set a group key or forceSequential that a later
 * pass or the flight queue reads, so their order matters. Passes that sort do so within the
 * positions a group already holds, leaving other flights where they are.
 */
#include "game_scene/motion/motion_flight_rules.h"

#include <algorithm>
#include <unordered_set>

#include "game_scene/motion/motion_keys.h"
#include "game_scene/motion/motion_snapshot_keys.h"

namespace zelk::online::game_scene::motion {

namespace {

// Stands in for a missing play priority so that such flights sort after every other.
constexpr std::int64_t missingPlayPriority = 1048576;

// Groups flight positions by a key in the order each key first appears.
class PositionGroups {
 public:
  // The next free group number is stored just when the key is new. Keys b, a, b at positions 0, 1,
  // 2 give the groups {0, 2} and {1}.
  void add(const std::string& key, std::size_t position) {
    auto [found, inserted] = index_.try_emplace(key, groups_.size());
    if (inserted) groups_.emplace_back();
    groups_[found->second].push_back(position);
  }
  [[nodiscard]] const std::vector<std::vector<std::size_t>>& groups() const { return groups_; }

 private:
  std::unordered_map<std::string, std::size_t> index_{};
  std::vector<std::vector<std::size_t>> groups_{};
};

// Puts the group's flights back into the group's own positions in the given order.
void placeInPositions(SceneMotionFlights& flights, const std::vector<std::size_t>& positions,
                      const std::vector<std::size_t>& orderedPositions) {
  std::vector<SceneMotionFlightData> sorted;
  sorted.reserve(orderedPositions.size());
  // All copies are taken before the first write, because source and target positions are the same
  // set and a direct write would overwrite a flight still to be read. Positions {1, 4} with order
  // {4, 1} swap those two flights.
  for (auto position : orderedPositions) sorted.push_back(flights[position]);
  for (std::size_t i = 0; i < positions.size(); ++i) flights[positions[i]] = sorted[i].copyWith({});
}

void forceSequential(SceneMotionFlightData& flight) { flight = flight.copyWith({.forceSequential = true}); }

// Sorts each stagger group by Life index, read from the source or the destination slot. Positions
// 2, 3, 5 with Life indexes 2, 0, 1 are ordered 3, 5, 2 when ascending, so the flight from index 0
// moves to position 2. Flights whose slot gives no Life index stay in place.
void applyLifeLookOrder(SceneMotionFlights& flights, std::string_view staggerPrefix, bool bySource, bool descending) {
  PositionGroups groups;
  // Indexed by flight position, so the comparison can look up a position directly.
  std::vector<std::int64_t> lifeIndexes(flights.size());
  for (std::size_t i = 0; i < flights.size(); ++i) {
    const auto& flight = flights[i];
    if (!startsWith(flight.staggerGroupKey, staggerPrefix)) continue;
    const auto& slotKey = bySource ? flight.sourceSlotKey : flight.destinationSlotKey;
    const auto lifeIndex = lifeIndexFromSlotKey(slotKey);
    if (!lifeIndex) continue;
    lifeIndexes[i] = *lifeIndex;
    std::string groupKey = *flight.staggerGroupKey;
    // Departures are also split by Life owner, so the indexes of two players are never compared
    // with each other.
    if (bySource) groupKey += ":" + playerIdFromSlotKey(slotKey, "life").value_or("");
    groups.add(groupKey, i);
  }
  for (const auto& positions : groups.groups()) {
    if (positions.size() < 2) continue;
    std::vector<std::size_t> ordered = positions;
    std::stable_sort(ordered.begin(), ordered.end(), [&](std::size_t a, std::size_t b) {
      return descending ? lifeIndexes[a] > lifeIndexes[b] : lifeIndexes[a] < lifeIndexes[b];
    });
    placeInPositions(flights, positions, ordered);
  }
}

}  // namespace

void applyVisibleTrashSourceStagger(SceneMotionFlights& flights) {
  // Counting needs a pass of its own, since the first flight of a group cannot tell whether
  // another follows.
  std::unordered_map<std::string, int> counts;
  for (const auto& flight : flights) {
    if (startsWith(flight.staggerGroupKey, "visible-trash-source:")) ++counts[*flight.staggerGroupKey];
  }
  for (auto& flight : flights) {
    if (startsWith(flight.staggerGroupKey, "visible-trash-source:") && counts[*flight.staggerGroupKey] >= 2) {
      forceSequential(flight);
    }
  }
}

std::optional<std::string> lifeToHandSequencePlayerId(const SceneMotionFlightData& flight) {
  // For this prefix the key alone decides, even if it yields no player; the slots are not
  // consulted.
  if (flight.key.starts_with("life-hand")) return playerIdFromFlightKey(flight.key, "life-hand");
  if (!flight.sourceSlotKey || !flight.destinationSlotKey) return std::nullopt;
  const auto lifePlayer = playerIdFromSlotKey(flight.sourceSlotKey, "life");
  // The first test matters: two empty results would compare equal and pass for the same player.
  if (lifePlayer && lifePlayer == playerIdFromSlotKey(flight.destinationSlotKey, "hand")) return lifePlayer;
  return std::nullopt;
}

// Applies per player and needs both kinds of flight; other players' flights stay as they are. It
// sets the flag without moving anything, so the flights run in the order the list already has.
void applyLifeToHandBeforeDeckLifeSequence(SceneMotionFlights& flights) {
  std::unordered_set<std::string> lifeToHand;
  std::unordered_set<std::string> deckToLife;
  for (const auto& flight : flights) {
    if (auto player = lifeToHandSequencePlayerId(flight)) lifeToHand.insert(*player);
    if (auto player = playerIdFromFlightKey(flight.key, "deck-life")) deckToLife.insert(*player);
  }
  std::unordered_set<std::string> both;
  for (const auto& player : lifeToHand) {
    if (deckToLife.contains(player)) both.insert(player);
  }
  if (both.empty()) return;
  for (auto& flight : flights) {
    auto player = lifeToHandSequencePlayerId(flight);
    if (!player) player = playerIdFromFlightKey(flight.key, "deck-life");
    if (player && both.contains(*player)) forceSequential(flight);
  }
}

// Names the player whose hand card is being played during a draw reveal. A single-play key may
// start from the hand or the prepared hand and may have any destination. Other flights must start
// in the hand, have a move: or hand-board: key and carry no destination slot.
std::optional<std::string> tw10058DrawRevealHandToBoardPlayerId(const SceneMotionSnapshot& snapshot,
                                                                const SceneMotionFlightData& flight) {
  const bool singlePlay = flight.key.starts_with("tw10-058-single-play:");
  auto player = playerIdFromSlotKey(flight.sourceSlotKey, "hand");
  if (!player && singlePlay) player = playerIdFromSlotKey(flight.sourceSlotKey, "preparedHand");
  if (!player || !snapshot.isTw10058DrawRevealPlayer(*player)) return std::nullopt;
  if (singlePlay) return player;
  const bool handToBoardKey = flight.key.starts_with("move:") || flight.key.starts_with("hand-board:");
  if (flight.destinationSlotKey || !handToBoardKey) return std::nullopt;
  return player;
}

// Marks a player's deck-to-hand and play flights when both occur together; either kind alone keeps
// its timing. As the list is not reordered, the draw has to stand before the play in it already.
void applyTw10058DrawRevealSequence(const SceneMotionSnapshot& snapshot, SceneMotionFlights& flights) {
  if (snapshot.tw10058DrawRevealPlayerIds.empty()) return;
  const auto drawPlayer = [&](const SceneMotionFlightData& flight) -> std::optional<std::string> {
    auto player = playerIdFromFlightKey(flight.key, "deck-hand");
    if (player && snapshot.isTw10058DrawRevealPlayer(*player)) return player;
    return std::nullopt;
  };
  std::unordered_set<std::string> drawPlayers;
  std::unordered_set<std::string> playPlayers;
  for (const auto& flight : flights) {
    if (auto player = drawPlayer(flight)) drawPlayers.insert(*player);
    if (auto player = tw10058DrawRevealHandToBoardPlayerId(snapshot, flight)) playPlayers.insert(*player);
  }
  std::unordered_set<std::string> both;
  for (const auto& player : drawPlayers) {
    if (playPlayers.contains(player)) both.insert(player);
  }
  if (both.empty()) return;
  for (auto& flight : flights) {
    auto player = tw10058DrawRevealHandToBoardPlayerId(snapshot, flight);
    if (!player) player = drawPlayer(flight);
    if (player && both.contains(*player)) forceSequential(flight);
  }
}

// Gives one sequence group key to an effect's listed moves and its first second-hand packet, so a
// batch releases them together. For source c7 with moves at 1 and 3 and a packet at 4, all three
// get public-look-source:c7. Without a packet the moves keep their keys.
void applyPublicLookSourceParallelGrouping(SceneMotionFlights& flights) {
  PositionGroups listed;
  std::vector<std::string> listedOrder;
  std::unordered_map<std::string, std::size_t> secondHandFlight;
  for (std::size_t i = 0; i < flights.size(); ++i) {
    const auto& flight = flights[i];
    if (!flight.sourceEffectCardId) continue;
    const auto& sourceId = *flight.sourceEffectCardId;
    if (flight.key.starts_with("hand-board:") || flight.key.starts_with("removed-trash:")) {
      // listedOrder must grow in step with the groups in listed: both add an entry when a source
      // first appears, and the loop below pairs them by index.
      if (std::find(listedOrder.begin(), listedOrder.end(), sourceId) == listedOrder.end()) {
        listedOrder.push_back(sourceId);
      }
      listed.add(sourceId, i);
    } else if (flight.key.starts_with("packet:publicSecondHand:")) {
      // Keeps the first packet of each source; later ones are not given the shared key.
      secondHandFlight.try_emplace(sourceId, i);
    }
  }
  for (std::size_t g = 0; g < listedOrder.size(); ++g) {
    const auto& sourceId = listedOrder[g];
    const auto secondHand = secondHandFlight.find(sourceId);
    if (secondHand == secondHandFlight.end()) continue;
    const std::string groupKey = "public-look-source:" + sourceId;
    auto& remembered = flights[secondHand->second];
    remembered = remembered.copyWith({.sequenceGroupKey = groupKey});
    for (auto position : listed.groups()[g]) {
      flights[position] = flights[position].copyWith({.sequenceGroupKey = groupKey});
    }
  }
}

// Works in two steps: flights replaced on the field together with a second-hand play first inherit
// its stagger key and rank, then each stagger group is sorted by priority and play index.
// Inheriting first is what lets a play and its companions be sorted as one group.
void applyTw10058SecondHandPlayStagger(SceneMotionFlights& flights) {
  struct CarryOver {
    std::optional<std::int64_t> playIndex;
    std::optional<std::int64_t> playPriority;
    std::string staggerKey;
  };
  std::unordered_map<std::string, CarryOver> carryOvers;
  for (const auto& flight : flights) {
    if (startsWith(flight.staggerGroupKey, "tw10-058-second-hand-play:") &&
        startsWith(flight.sequenceGroupKey, "field-replace:")) {
      // If several plays share a sequence group, the last one in the list sets the values.
      carryOvers[*flight.sequenceGroupKey] = {flight.tw10058SecondHandPlayIndex, flight.tw10058SecondHandPlayPriority,
                                              *flight.staggerGroupKey};
    }
  }
  for (auto& flight : flights) {
    if (!flight.sequenceGroupKey) continue;
    const auto found = carryOvers.find(*flight.sequenceGroupKey);
    if (found == carryOvers.end()) continue;
    const auto& record = found->second;
    flight = flight.copyWith({
        .staggerGroupKey = record.staggerKey,
        .forceSequential = true,
        .tw10058SecondHandPlayIndex = record.playIndex ? record.playIndex : flight.tw10058SecondHandPlayIndex,
        .tw10058SecondHandPlayPriority =
            record.playPriority ? record.playPriority : flight.tw10058SecondHandPlayPriority,
    });
  }

  PositionGroups groups;
  for (std::size_t i = 0; i < flights.size(); ++i) {
    if (startsWith(flights[i].staggerGroupKey, "tw10-058-second-hand-play:")) {
      groups.add(*flights[i].staggerGroupKey, i);
    }
  }
  for (const auto& positions : groups.groups()) {
    if (positions.size() < 2) continue;
    const auto priority = [&](std::size_t p) {
      return flights[p].tw10058SecondHandPlayPriority.value_or(missingPlayPriority);
    };
    const auto playIndex = [&](std::size_t p) {
      // Without a play index the list position takes its place, which keeps such flights in their
      // present order among themselves.
      return flights[p].tw10058SecondHandPlayIndex.value_or(static_cast<std::int64_t>(p));
    };
    std::vector<std::size_t> ordered = positions;
    // Lower priority values go first. Positions 0, 1, 2 with priorities 1, none, 0 become 2, 0, 1.
    std::stable_sort(ordered.begin(), ordered.end(), [&](std::size_t a, std::size_t b) {
      if (priority(a) != priority(b)) return priority(a) < priority(b);
      return playIndex(a) < playIndex(b);
    });
    placeInPositions(flights, positions, ordered);
  }
}

bool flightTargetsBoardEntry(const SceneMotionSnapshot& snapshot, const SceneMotionFlightData& flight) {
  if (startsWith(flight.destinationSlotKey, "board:")) return true;
  // Covers flights without a board slot key: it is enough that one of the moving cards lies on the
  // board in the snapshot.
  return std::any_of(flight.movingCardIds.ids().begin(), flight.movingCardIds.ids().end(), [&](const auto& id) {
    const auto* entry = snapshot.entry(id);
    return entry && entry->zone == SceneMotionZone::board;
  });
}

bool flightTargetsPlayedSourceDestination(const SceneMotionSnapshot& snapshot, const SceneMotionFlightData& flight,
                                          const std::string& cardId) {
  if (flightTargetsBoardEntry(snapshot, flight)) return true;
  const auto* entry = snapshot.entry(cardId);
  // A played card may also end in the trash. Both the snapshot and the flight's destination must
  // say so, which leaves out flights of it to other zones.
  return entry && entry->zone == SceneMotionZone::trash && startsWith(flight.destinationSlotKey, "trash:");
}

// For each source card, puts the flights its effect causes directly behind the flight that plays
// it, and makes them all sequential. For source S, the list x(S), play S, y, z(S) becomes play S,
// x, z, y, with y keeping its own flag. A source without a play flight changes nothing.
void applyPlayedSourceArrivalSequence(const SceneMotionSnapshot& snapshot, SceneMotionFlights& flights) {
  std::vector<std::string> sourceIds;
  std::unordered_set<std::string> seen;
  for (const auto& id : snapshot.onPlaySourceIds) {
    // Duplicates are dropped while the order is kept: on-play sources first, then those named by
    // the flights.
    if (seen.insert(id).second) sourceIds.push_back(id);
  }
  for (const auto& flight : flights) {
    if (flight.sourceEffectCardId && seen.insert(*flight.sourceEffectCardId).second) {
      sourceIds.push_back(*flight.sourceEffectCardId);
    }
  }
  for (const auto& sourceId : sourceIds) {
    const auto findPlayed = [&]() {
      return std::find_if(flights.begin(), flights.end(), [&](const SceneMotionFlightData& flight) {
        return flight.movingCardIds.contains(sourceId) &&
               flightTargetsPlayedSourceDestination(snapshot, flight, sourceId);
      });
    };
    const auto played = findPlayed();
    if (played == flights.end()) continue;
    // Kept as a number, because the list is rebuilt below and the iterator does not survive that.
    const auto playedPosition = static_cast<std::size_t>(played - flights.begin());
    SceneMotionFlights followers;
    SceneMotionFlights kept;
    for (std::size_t i = 0; i < flights.size(); ++i) {
      if (i != playedPosition && flights[i].sourceEffectCardId == sourceId) {
        followers.push_back(flights[i].copyWith({.forceSequential = true}));
      } else {
        kept.push_back(std::move(flights[i]));
      }
    }
    // Has to come before the followers check, since the flights have been moved out of the old
    // list even when there are none.
    flights = std::move(kept);
    if (followers.empty()) continue;
    auto again = findPlayed();
    if (again == flights.end()) {
      // Keeps the followers in the list if the play flight is not found again.
      flights.insert(flights.end(), followers.begin(), followers.end());
      continue;
    }
    // Done before the insert, which may invalidate the iterator.
    forceSequential(*again);
    flights.insert(again + 1, followers.begin(), followers.end());
  }
}

void applyLifeLookDepartureOrder(SceneMotionFlights& flights) {
  applyLifeLookOrder(flights, "packet:life:", /*bySource=*/true, /*descending=*/false);
}

// Reads the destination slot, and the stagger key alone separates the groups: returns to Life
// indexes 0, 1, 2 are reordered to 2, 1, 0.
void applyLifeLookReturnOrder(SceneMotionFlights& flights) {
  applyLifeLookOrder(flights, "life-look-return:", /*bySource=*/false, /*descending=*/true);
}

// The public-look pass may replace a field-replace: sequence key, and the second-hand pass then no
// longer matches that flight, so swapping the two changes the result. The played-source pass moves
// flights across the list; the Life passes follow it and permute just their own groups' positions.
void applySceneMotionFlightRules(const SceneMotionSnapshot& next, SceneMotionFlights& flights) {
  applyVisibleTrashSourceStagger(flights);
  applyLifeToHandBeforeDeckLifeSequence(flights);
  applyTw10058DrawRevealSequence(next, flights);
  applyPublicLookSourceParallelGrouping(flights);
  applyTw10058SecondHandPlayStagger(flights);
  applyPlayedSourceArrivalSequence(next, flights);
  applyLifeLookDepartureOrder(flights);
  applyLifeLookReturnOrder(flights);
}

bool sceneOpeningHandDealEligible(const SceneViewModel& scene) {
  if (scene.status != engine::GameStatus::setup || scene.phase != engine::GamePhase::setup) return false;
  const bool mulliganLogged = std::any_of(scene.gameLog.begin(), scene.gameLog.end(), [](const auto& entry) {
    return entry.type == engine::GameLogEntryType::mulligan;
  });
  // One mulligan entry from either player is enough to rule the deal out.
  if (mulliganLogged) return false;
  return scene.self.lifeCount == 0 && scene.opponent.lifeCount == 0 && scene.self.handCount == 5 &&
         scene.opponent.handCount == 5;
}

void rememberTw10058MotionContext(const SceneMotionSnapshot& snapshot, SceneTw10058MotionContexts& contexts) {
  std::vector<std::string> players;
  for (const auto* ids : {&snapshot.tw10058PendingPlayerIds, &snapshot.tw10058DrawRevealPlayerIds}) {
    for (const auto& id : *ids) {
      // A player with both a pending effect and a draw reveal is handled once.
      if (std::find(players.begin(), players.end(), id) == players.end()) players.push_back(id);
    }
  }
  for (const auto& player : players) {
    // The hand in its order, then the prepared hand in its own: the last of them is where a card
    // that no snapshot shows any more is taken from.
    std::vector<std::pair<std::string, SceneMotionEntry>> bySlot;
    auto hand = handEntriesBySlot(snapshot, player);
    const auto prepared = preparedHandEntriesBySlot(snapshot, player);
    hand.insert(hand.end(), prepared.begin(), prepared.end());
    for (const auto* entry : hand) {
      if (entry->slotKey) bySlot.emplace_back(*entry->slotKey, *entry);
    }
    // Replaces the whole context, so slots from an earlier snapshot do not linger. The entries are
    // copies and stay usable after the snapshot is gone.
    contexts[player] = {OrderedMap<std::string, SceneMotionEntry>(std::move(bySlot))};
  }
}

void expireTw10058MotionContextAfterResolve(const SceneMotionSnapshot& snapshot,
                                            SceneTw10058MotionContexts& contexts) {
  // Other actions leave the contexts alone, so a player's entries survive until that player
  // resolves an effect.
  if (!snapshot.motionActionPlayerId || snapshot.motionActionType != engine::GameActionType::resolvePendingEffect) {
    return;
  }
  const auto& player = *snapshot.motionActionPlayerId;
  // With a further TW10-058 effect pending or a reveal still shown, the entries are still needed.
  if (snapshot.isTw10058PendingPlayer(player) || snapshot.isTw10058DrawRevealPlayer(player)) return;
  contexts.erase(player);
}

}  // namespace zelk::online::game_scene::motion
