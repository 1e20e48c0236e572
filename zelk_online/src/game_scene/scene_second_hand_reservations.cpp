/*
 * Works out which card instances are on show in second hands and, for each player, how many deck
 * and hand cards and which life positions are reserved for them. Public second hands, pending
 * effects and their choices are read in several passes into one builder, which then becomes a
 * shared record. The order of the passes matters: an effect whose reservation has been applied is
 * marked, and later passes skip it so that its public second hand does not count the same cards
 * again.
 */
#include "game_scene/scene_second_hand_reservations.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace zelk::online::game_scene {

using engine::PendingEffect;
using engine::PendingEffectChoiceZone;
using engine::RevealedCardsReservation;
using engine::RevealedCardsReservationZone;

bool OrderedIdSet::insert(const std::string& id) {
  if (index_.contains(id)) return false;
  // The size before the push is the new id's position, so the index and the list must be changed
  // in this order and always together.
  index_.emplace(id, ids_.size());
  ids_.push_back(id);
  return true;
}

bool OrderedIdSet::contains(const std::string& id) const { return index_.contains(id); }

bool ScenePlayerSecondHandReservations::holdsLifeIndex(std::int64_t index) const {
  return std::find(lifeIndices.begin(), lifeIndices.end(), index) != lifeIndices.end();
}

// All callers share this one record, built on first use, so the common case of no reservations
// allocates nothing more.
const std::shared_ptr<const SceneSecondHandReservations>& SceneSecondHandReservations::empty() {
  static const auto none = std::make_shared<const SceneSecondHandReservations>();
  return none;
}

// A player without an entry keeps the default values of the result. The visible ids are not split
// by player; each result points to the same set.
ScenePlayerSecondHandReservations SceneSecondHandReservations::forPlayer(const std::string& playerId) const {
  ScenePlayerSecondHandReservations result{.visibleInstanceIds = visibleInstanceIds};
  if (const auto* count = deckDisplayReservedCountByPlayerId.find(playerId)) result.deckReservedCount = *count;
  if (const auto* count = handReservedCountByPlayerId.find(playerId)) result.handReservedCount = *count;
  if (const auto* indices = lifeIndicesByPlayerId.find(playerId)) result.lifeIndices = *indices;
  return result;
}

namespace detail {
namespace {

bool reservationInForce(const RevealedCardsReservation& reservation) {
  return reservation.zone != RevealedCardsReservationZone::none && reservation.count > 0;
}

void addIndexOnce(std::vector<std::int64_t>& indices, std::int64_t index) {
  if (std::find(indices.begin(), indices.end(), index) == indices.end()) indices.push_back(index);
}

// The working state of one build; turned into the shared record at the end.
struct ReservationBuilder {
  OrderedIdSet visible;
  OrderedMap<std::string, std::int64_t> deckCounts;
  OrderedMap<std::string, std::int64_t> handCounts;
  OrderedMap<std::string, std::vector<std::int64_t>> lifeIndices;
  std::vector<std::pair<std::string, OrderedIdSet>> handHeldIdsByPlayer;
  // Effects whose hand count was already given by a public second hand; the pending pass must not
  // add their cards again.
  std::unordered_set<std::string> handReservedEffectIds;
  // Effects whose deck or life reservation has been applied.
  std::unordered_set<std::string> handledEffectIds;
  // Set even when the reserved count comes to nothing, so that a met deck reservation still yields
  // a record of its own.
  bool deckReservationMet = false;

  static void addCount(OrderedMap<std::string, std::int64_t>& counts, const std::string& playerId,
                       std::int64_t count) {
    const auto* current = counts.find(playerId);
    // Counts add up over several sources: 2 and then 3 for one player give 5. The map returned by
    // set has to be assigned back.
    counts = counts.set(playerId, (current ? *current : 0) + count);
  }

  // Merges without duplicates and drops negative positions: 0, 1 joined with 1, 2, -1 gives 0, 1,
  // 2. If only negative ones arrive, the player gets no entry at all.
  void addLifeIndices(const std::string& playerId, const std::vector<std::int64_t>& indices) {
    std::vector<std::int64_t> kept;
    for (auto index : indices) {
      if (index >= 0) kept.push_back(index);
    }
    if (kept.empty()) return;
    const auto* current = lifeIndices.find(playerId);
    std::vector<std::int64_t> next = current ? *current : std::vector<std::int64_t>{};
    for (auto index : kept) addIndexOnce(next, index);
    lifeIndices = lifeIndices.set(playerId, std::move(next));
  }

  // Finds or creates the player's set. The reference points into a vector, so it must not be kept
  // across a call that may add another player.
  OrderedIdSet& handHeldIds(const std::string& playerId) {
    for (auto& [owner, ids] : handHeldIdsByPlayer) {
      if (owner == playerId) return ids;
    }
    handHeldIdsByPlayer.emplace_back(playerId, OrderedIdSet{});
    return handHeldIdsByPlayer.back().second;
  }

  void applyPendingReservation(const PendingEffect& effect) {
    const auto& reservation = effect.revealedCardsReservation;
    if (reservation.zone == RevealedCardsReservationZone::deck) {
      deckReservationMet = true;
      // Cards leave the reserved count once the choice is resolved or resolution has begun.
      if (!effect.revealedChoiceResolved && effect.resolutionProgress <= 0) {
        addCount(deckCounts, reservation.playerId, reservation.count);
      }
    } else if (reservation.zone == RevealedCardsReservationZone::life) {
      addLifeIndices(reservation.playerId, lifeReservationIndicesForPending(effect, reservation));
    }
  }
};

}  // namespace

// Progress tells how many of the revealed cards have been played. With A and B revealed and B
// stored as the active pair card, progress 0 gives none, 1 gives B, and 2 gives both. Without a
// stored card the first revealed one stands in.
OrderedIdSet tw10058SecondHandPlayedIds(const PendingEffect& effect) {
  OrderedIdSet played;
  if (effect.resolutionProgress <= 0 || effect.revealedCards.empty()) return played;
  const auto* paired = effect.storedSelectedTargets.find("__activePairCard");
  if (paired && !paired->empty()) {
    played.insert(*paired);
  } else {
    played.insert(effect.revealedCards.front().instanceId);
  }
  if (effect.resolutionProgress <= 1) return played;
  for (const auto& card : effect.revealedCards) played.insert(card.instanceId);
  return played;
}

bool pendingUsesRevealedHandPlaySecondHand(const PendingEffect& effect) {
  if (effect.revealedCards.empty()) return false;
  return std::any_of(effect.ability.effects.begin(), effect.ability.effects.end(), [&](const auto& step) {
    return step.type == engine::EffectType::revealHandThenPlayOneAndRestOtherIfCheap &&
           step.resolutionStep == effect.resolutionStep;
  });
}

// The revealed cards less those already played, in revealed order. In the case of A and B with B
// played first, progress 1 leaves A and progress 2 leaves nothing.
std::vector<std::string> revealedHandPlaySecondHandVisibleIds(const PendingEffect& effect) {
  if (!pendingUsesRevealedHandPlaySecondHand(effect)) return {};
  const OrderedIdSet played = tw10058SecondHandPlayedIds(effect);
  std::vector<std::string> ids;
  for (const auto& card : effect.revealedCards) {
    if (!played.contains(card.instanceId)) ids.push_back(card.instanceId);
  }
  return ids;
}

std::vector<std::int64_t> topLifeReservationIndices(std::int64_t count) {
  std::vector<std::int64_t> indices;
  for (std::int64_t i = 0; i < count; ++i) indices.push_back(i);
  return indices;
}

// Prefers the positions the revealed cards really came from, limited to the reserved player's
// life. Only when none is known does it take the top ones, so a count of 2 gives 0 and 1.
std::vector<std::int64_t> lifeReservationIndicesForPending(const PendingEffect& effect,
                                                           const RevealedCardsReservation& reservation) {
  std::vector<std::int64_t> indices;
  for (const auto& card : effect.revealedCards) {
    const auto* origin = effect.revealedCardOrigins.find(card.instanceId);
    if (origin && origin->zone == engine::RevealedCardOriginZone::life && origin->playerId == reservation.playerId) {
      addIndexOnce(indices, origin->index);
    }
  }
  if (indices.empty()) return topLifeReservationIndices(reservation.count);
  return indices;
}

std::vector<std::int64_t> lifeReservationIndicesForPublicSecondHand(const ScenePublicSecondHand& secondHand) {
  std::vector<std::int64_t> indices;
  // A slot without a known life position falls back on its own index.
  for (const auto& slot : secondHand.slots) addIndexOnce(indices, slot.sourceLifeIndex.value_or(slot.index));
  const auto count = secondHand.reservation.count;
  // When a top-deck preview shows something and the slots cover fewer positions than reserved, the
  // top positions replace the gathered ones. One slot at 4 with a count of 2 gives 0 and 1, not 4.
  if (!secondHand.topDeckPreview.showsNothing() && static_cast<std::int64_t>(indices.size()) < count) {
    return topLifeReservationIndices(count);
  }
  if (indices.empty()) return topLifeReservationIndices(count);
  return indices;
}

// The first slot that shows an instance keeps it, across all second hands and within one. Later
// slots lose the card but stay in place with their indices, so the number and order of slots do
// not change.
ImmutableList<ScenePublicSecondHand> deduplicatePublicSecondHands(
    const ImmutableList<ScenePublicSecondHand>& secondHands) {
  std::unordered_set<std::string> met;
  std::vector<ScenePublicSecondHand> result;
  result.reserve(secondHands.size());
  for (const auto& secondHand : secondHands) {
    std::vector<ScenePublicSecondHandSlot> slots;
    slots.reserve(secondHand.slots.size());
    bool changed = false;
    for (const auto& slot : secondHand.slots) {
      if (slot.card && !met.insert(slot.card->instanceId).second) {
        slots.push_back({.index = slot.index, .sourceIndex = slot.sourceIndex, .sourceLifeIndex = slot.sourceLifeIndex});
        changed = true;
      } else {
        slots.push_back(slot);
      }
    }
    ScenePublicSecondHand copy = secondHand;
    if (changed) copy.slots = ImmutableList<ScenePublicSecondHandSlot>(std::move(slots));
    result.push_back(std::move(copy));
  }
  return ImmutableList<ScenePublicSecondHand>(std::move(result));
}

std::shared_ptr<const SceneSecondHandReservations> secondHandReservations(
    const ImmutableList<ScenePublicSecondHand>& secondHands, const ImmutableList<PendingEffect>& pendingEffects,
    const ImmutableList<engine::PendingEffectChoiceView>& pendingEffectChoices) {
  // Choices need no test here, since each one contributes only through a pending effect.
  if (secondHands.empty() && pendingEffects.empty()) return SceneSecondHandReservations::empty();
  std::unordered_map<std::string, const PendingEffect*> effectsById;
  // The pointers lead into the list passed in and are used only during this call. If an id occurs
  // twice, the first effect is kept.
  for (const auto& effect : pendingEffects) effectsById.emplace(effect.id, &effect);
  const auto effectById = [&](const std::string& id) -> const PendingEffect* {
    const auto found = effectsById.find(id);
    return found == effectsById.end() ? nullptr : found->second;
  };

  ReservationBuilder builder;
  for (const auto& secondHand : secondHands) {
    for (const auto& slot : secondHand.slots) {
      if (slot.card) builder.visible.insert(slot.card->instanceId);
    }
    if (secondHand.handReservedCount > 0) {
      builder.handReservedEffectIds.insert(secondHand.pendingEffectId);
      ReservationBuilder::addCount(builder.handCounts, secondHand.ownerPlayerId, secondHand.handReservedCount);
      // A stated hand count takes the place of counting slots, so the slots are not counted as
      // well.
      continue;
    }
    // Cards under a deck or life reservation are not taken from the hand; the last pass deals with
    // them.
    if (reservationInForce(secondHand.reservation)) continue;
    const auto shown = std::count_if(secondHand.slots.begin(), secondHand.slots.end(),
                                     [](const auto& slot) { return slot.card.has_value(); });
    if (shown > 0) ReservationBuilder::addCount(builder.handCounts, secondHand.ownerPlayerId, shown);
  }

  for (const auto& effect : pendingEffects) {
    if (!pendingUsesRevealedHandPlaySecondHand(effect)) continue;
    const auto ids = revealedHandPlaySecondHandVisibleIds(effect);
    for (const auto& id : ids) builder.visible.insert(id);
    // The ids were made visible above even for these effects; only the hand count is left out.
    if (builder.handReservedEffectIds.contains(effect.id)) continue;
    auto& held = builder.handHeldIds(effect.ownerPlayerId);
    for (const auto& id : ids) {
      // Held ids are kept as a set, so one card shown by two effects of the same player counts
      // once.
      if (!id.empty()) held.insert(id);
    }
  }

  for (const auto& choice : pendingEffectChoices) {
    const PendingEffect* effect = effectById(choice.pendingEffectId);
    if (!effect || effect->revealedCards.empty()) continue;
    const bool inForce = reservationInForce(effect->revealedCardsReservation);
    if (choice.zone == PendingEffectChoiceZone::deckOrder) {
      // An order choice shows its cards only with a reservation in force, while the revealed and
      // deck-search zones do so without one.
      if (!inForce) continue;
    } else if (choice.zone != PendingEffectChoiceZone::revealed && choice.zone != PendingEffectChoiceZone::deckSearch) {
      continue;
    }
    if (pendingUsesRevealedHandPlaySecondHand(*effect)) {
      for (const auto& id : revealedHandPlaySecondHandVisibleIds(*effect)) builder.visible.insert(id);
    } else {
      // Before the choice is resolved all revealed cards stay visible; afterwards the selected
      // ones drop out. With A, B and C revealed and B selected, A and C remain. The conditional
      // gives a temporary, which this reference keeps alive.
      const auto& selected = effect->revealedChoiceResolved ? effect->revealedSelectedCardIds.vector()
                                                            : std::vector<std::string>{};
      for (const auto& card : effect->revealedCards) {
        if (std::find(selected.begin(), selected.end(), card.instanceId) == selected.end()) {
          builder.visible.insert(card.instanceId);
        }
      }
    }
    if (inForce) {
      builder.handledEffectIds.insert(effect->id);
      builder.applyPendingReservation(*effect);
    }
  }

  // Picks up reservations of effects for which no choice above applied them.
  for (const auto& effect : pendingEffects) {
    if (builder.handledEffectIds.contains(effect.id) || !reservationInForce(effect.revealedCardsReservation)) continue;
    builder.handledEffectIds.insert(effect.id);
    builder.applyPendingReservation(effect);
  }

  // Comes last so that a pending effect's own reservation takes precedence over the public copy
  // with the same effect id.
  for (const auto& secondHand : secondHands) {
    if (builder.handledEffectIds.contains(secondHand.pendingEffectId) || !reservationInForce(secondHand.reservation)) {
      continue;
    }
    const auto& reservation = secondHand.reservation;
    if (reservation.zone == RevealedCardsReservationZone::deck) {
      builder.deckReservationMet = true;
      std::int64_t count = reservation.count;
      // A stated display count wins, even if it is 0. Otherwise the full count holds until the
      // matching effect is resolved or under way, and then falls to 0.
      if (secondHand.deckDisplayReservedCount) {
        count = *secondHand.deckDisplayReservedCount;
      } else if (const PendingEffect* effect = effectById(secondHand.pendingEffectId);
                 effect && (effect->revealedChoiceResolved || effect->resolutionProgress > 0)) {
        count = 0;
      }
      if (count != 0) ReservationBuilder::addCount(builder.deckCounts, reservation.playerId, count);
    } else {
      builder.addLifeIndices(reservation.playerId, lifeReservationIndicesForPublicSecondHand(secondHand));
    }
  }

  bool anyHandHeld = false;
  for (const auto& [playerId, ids] : builder.handHeldIdsByPlayer) {
    if (ids.empty()) continue;
    anyHandHeld = true;
    // Done after all effects are read, when the sets are complete and their sizes can serve as
    // counts.
    ReservationBuilder::addCount(builder.handCounts, playerId, static_cast<std::int64_t>(ids.size()));
  }

  if (builder.visible.empty() && builder.handCounts.empty() && !anyHandHeld && builder.lifeIndices.empty() &&
      !builder.deckReservationMet) {
    return SceneSecondHandReservations::empty();
  }
  auto result = std::make_shared<SceneSecondHandReservations>();
  // The builder's contents are moved out from here on, so the test for an empty result has to come
  // before.
  result->visibleInstanceIds = std::make_shared<const OrderedIdSet>(std::move(builder.visible));
  result->deckDisplayReservedCountByPlayerId = std::move(builder.deckCounts);
  result->handReservedCountByPlayerId = std::move(builder.handCounts);
  result->lifeIndicesByPlayerId = std::move(builder.lifeIndices);
  return result;
}

}  // namespace detail

}  // namespace zelk::online::game_scene
