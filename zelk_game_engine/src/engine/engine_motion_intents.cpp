/*
 * Compares two game states and describes the pieces that changed place as motion intents, numbered
 * in steps. unchangedZones finds what both states have in common, locationsOf reads the rest of
 * each state into a sorted list, and generatedPieceMotionIntents matches the two lists, ranks the
 * moves and numbers them. accept runs this comparison only where the handler left no intents. The
 * mulligan, the first Life cards and a permanent's play build or merge lists of their own,
 * shifting steps so that one part follows the other. Card-move hints, appended to the state
 * beforehand, mark cards that move without leaving their zone.
 */
#include "engine/engine_motion_intents.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <forward_list>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory_resource>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "engine/engine_internal.h"

namespace zelk::engine::detail {
namespace {

// A text other than these three, an empty one included, counts as the hand. "field" gives the
// character zone, for which locationsOf also sets the card itself as the target.
PieceMotionZone pendingSourceZone(const std::string& sourceZone) {
  if (sourceZone == "life") return PieceMotionZone::life;
  if (sourceZone == "trash") return PieceMotionZone::trash;
  if (sourceZone == "field") return PieceMotionZone::character;
  return PieceMotionZone::hand;
}

// A card held in the deck for a pending effect carries that effect's id. Taking it to the hand is
// therefore no draw and gets neither a draw group nor an ordinal.
bool isDraw(const PieceMotionMove& move) {
  return move.from.kind == PieceMotionKind::card && move.from.endpoint.zone == PieceMotionZone::deck &&
         !move.from.endpoint.pendingEffectId && move.to.endpoint.zone == PieceMotionZone::hand;
}

// The list must not be empty, since front() is read first. mergeSequentialPieceMotionIntents
// returns before it gets here when either of its lists is empty.
std::int64_t maxStep(const ImmutableList<PieceMotionIntent>& intents) {
  std::int64_t largest = intents.front().step;
  for (const auto& intent : intents) largest = std::max(largest, intent.step);
  return largest;
}

// Needs a list that is not empty, as maxStep does; the mulligan tests its follow-ups before it
// asks.
std::int64_t minStep(const ImmutableList<PieceMotionIntent>& intents) {
  std::int64_t smallest = intents.front().step;
  for (const auto& intent : intents) smallest = std::min(smallest, intent.step);
  return smallest;
}

// Prefixes the ids and timing groups of a permanent's play motions.
constexpr std::string_view permanentPlayKey = "permanent-play";

// The parts one after the other, in a text allocated once.
std::string joinedMotionId(std::initializer_list<std::string_view> parts) {
  std::size_t length = 0;
  for (const std::string_view part : parts) length += part.size();
  std::string joined;
  joined.reserve(length);
  for (const std::string_view part : parts) joined.append(part);
  return joined;
}

// A copy renumbered under the key, which prefixes its id and its group.
PieceMotionIntent prefixedIntent(PieceMotionIntent intent, const std::string& key, std::size_t n,
                                 std::int64_t stepOffset) {
  // With key "k" and n 2 the id "a" becomes "k:2:a", so two intents under one key differ by n. The
  // group below gets the key without n: "g" becomes "k:g" for each member, and the group stays
  // together.
  intent.motionId = joinedMotionId({key, ":", std::to_string(n), ":", intent.motionId});
  intent.step += stepOffset;
  if (intent.timingGroupId) intent.timingGroupId = key + ":" + *intent.timingGroupId;
  return intent;
}

PieceMotionEndpoint deckEndpoint() { return PieceMotionEndpoint{.zone = PieceMotionZone::deck}; }

// The pieces at the front and at the back of a zone that are the same in both states: they
// stay in that zone, so neither state needs to enter them. The indices are each state's own.
struct KeptEnds {
  std::size_t front = 0;
  std::size_t back = 0;

  // With front 2 and back 1 in a zone of 5, the indices 0, 1 and 4 are kept, and 2 and 3 are read.
  // Adding back to the index, rather than taking it from the size, keeps the unsigned arithmetic
  // from wrapping below zero.
  [[nodiscard]] bool kept(std::size_t index, std::size_t size) const { return index < front || index + back >= size; }
};

// The zones of one player that hold the very same list in both states, and the ends of the
// others that did not change: their pieces lie in the same zones in both.
struct UnchangedZones {
  // `characters` covers the whole list, attached DON!! included. characterCards below covers only
  // the cards at the ends, so the DON!! attached to those cards are still read.
  bool leader = false, characters = false, stage = false;
  KeptEnds deck{}, hand{}, life{}, trash{}, characterCards{}, donDeck{}, costArea{};
};

// Where a piece lies, pointing into the state it was read from (and into the cards the
// locations hold for pending effects): reading every piece of two states copies no text,
// and only the pieces that moved become PieceMotionLocations.
struct LocationRef {
  PieceMotionKind kind = PieceMotionKind::card;
  PieceMotionZone zone = PieceMotionZone::deck;
  // Empty for the leader, the stage and a pending source outside Life. When moves are ranked an
  // empty index counts as -1, ahead of index 0.
  std::optional<std::int64_t> index{};
  // Must be set for every reference, as locationFrom reads it without a test; the pointers below
  // may be null.
  const std::string* owner = nullptr;
  // Cards only.
  const std::string* publicId = nullptr;
  // For a leader, Character or stage this is the card's own id; for attached DON!! it is the id of
  // the card that holds them.
  const std::string* target = nullptr;
  const std::string* pendingEffectId = nullptr;
  bool faceUp = false;
  // DON!! only.
  std::optional<bool> rested{};
};

// Both states' pieces must be hashed by the same function, because the one-pass match relies on
// equal ids having equal hashes and on one order in both lists.
struct ViewHash {
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

struct Located {
  std::string_view id;
  // Of the id: pieces are ordered by it first, which spares most comparisons of the ids.
  std::size_t hash = 0;
  LocationRef location;
  // The place among the pieces entered: where an id is entered twice, the later one holds.
  std::size_t entered = 0;
};

// The order of Locations::byId, in which two states' pieces are matched in one pass.
bool idPrecedes(const Located& a, const Located& b) { return a.hash != b.hash ? a.hash < b.hash : a.id < b.id; }

// Filled in place and neither copied nor moved: the arena points into the block beside it, and
// byId points into pieces. Nothing may be added to pieces once byId is filled, as growth would
// move the elements.
struct Locations {
  // Deck cards a pending effect holds and the players they belong to, copied out of the
  // state; the references point into them. Mostly empty, and then never allocated.
  std::forward_list<std::vector<GameCard>> reserved;
  // A forward_list leaves its elements where they are while others are added, so references to
  // earlier cards and owners hold as more pending effects are read.
  std::forward_list<std::string> owners;
  // The pieces come from one block, given back whole. Most comparisons enter only the
  // zones that changed, which fit in the block on the stack; a whole state of some 150
  // pieces takes more blocks from the heap.
  std::array<std::byte, 8 * 1024> firstBlock;
  // The order of the members matters. The block comes before the arena that hands it out, and the
  // two vectors come after the arena, so they are destroyed while it still exists.
  std::pmr::monotonic_buffer_resource arena{firstBlock.data(), firstBlock.size()};
  // In the order they were entered.
  std::pmr::vector<Located> pieces{&arena};
  // Sorted by id (after its hash) once read, one entry an id: two states are compared in
  // one pass over both. Sorting moves pointers, not pieces.
  std::pmr::vector<const Located*> byId{&arena};
};

void locationsOf(const GameState& state, const std::vector<UnchangedZones>& unchanged, Locations& locations);

PieceMotionLocation locationFrom(const LocationRef& ref) {
  // From here on the location owns its texts and no longer depends on the state it was read from.
  PieceMotionLocation location{
      .kind = ref.kind,
      .ownerPlayerId = *ref.owner,
      .endpoint = PieceMotionEndpoint{.zone = ref.zone, .index = ref.index},
      .faceUp = ref.faceUp,
      .rested = ref.rested};
  if (ref.publicId) location.cardPublicId = *ref.publicId;
  if (ref.target) location.endpoint.targetInstanceId = *ref.target;
  if (ref.pendingEffectId) location.endpoint.pendingEffectId = *ref.pendingEffectId;
  return location;
}

// Two nulls are alike and a null differs from any text. Comparing the pointers first spares
// reading the text when both point to the same one.
bool sameText(const std::string* a, const std::string* b) { return a == b || (a && b && *a == *b); }

// samePieceMotionZone on the references.
bool sameZone(const LocationRef& a, const LocationRef& b) {
  // The index takes no part: a hand card that slides from index 3 to 2 has not moved. For attached
  // DON!! the holder counts too, so passing from one holder to another is a motion within the same
  // zone.
  if (a.zone != b.zone || !sameText(a.pendingEffectId, b.pendingEffectId)) return false;
  return a.zone != PieceMotionZone::attachedDon || sameText(a.target, b.target);
}

// The ids whose place something beside their zone decides: a hinted card moves even where
// it stays, and a pending effect places its source and the cards it revealed itself.
std::vector<const std::string*> pinnedIds(const GameState& before, const GameState& after,
                                          const ImmutableList<CardMoveMotionHint>& hints) {
  std::vector<const std::string*> pinned;
  for (const auto& hint : hints) {
    // A hint that names no card pins nothing. The pointers lead into the hints and the states, so
    // the list is of use only while those live.
    if (hint.cardInstanceId) pinned.push_back(&*hint.cardInstanceId);
  }
  // Both states are asked, since an effect that starts or ends between them is pending in only
  // one.
  for (const GameState* state : {&before, &after}) {
    for (const auto& pending : state->pendingEffects) {
      // locationsOf gives a source card the zone its effect names when the card was not entered
      // before. Were the card left out as unchanged, it would wrongly get that place although it
      // still lies in its zone, so it has to be read.
      pinned.push_back(&pending.sourceCard.instanceId);
      // A revealed card may be entered under its pending effect in one state and in the plain deck
      // in the other. Leaving it out of its zone would leave the first entry without a partner,
      // and the motion would be lost.
      for (const auto& card : pending.revealedCards) pinned.push_back(&card.instanceId);
    }
  }
  return pinned;
}

// A zone that holds the very same list in both states may be left out of both, and so may
// the same pieces at either end of a zone that changed; a pinned id ends the run it is in.
std::vector<UnchangedZones> unchangedZones(const GameState& before, const GameState& after,
                                           const ImmutableList<CardMoveMotionHint>& hints) {
  // An empty result is valid and means that nothing may be left out: locationsOf reads all zones
  // of a player the list does not reach.
  if (before.players.size() != after.players.size()) return {};
  const std::vector<const std::string*> pinned = pinnedIds(before, after, hints);
  const auto isPinned = [&](const std::string& id) {
    return std::any_of(pinned.begin(), pinned.end(), [&](const std::string* other) { return *other == id; });
  };
  const auto free = [&](const auto& cards, const auto& idOf) {
    if (pinned.empty()) return true;
    return std::none_of(cards.begin(), cards.end(), [&](const auto& card) { return isPinned(idOf(card)); });
  };
  // `same` tells whether two pieces lie alike; `idOf` names a card for the pinned ids.
  const auto ends = [&](const auto& before, const auto& after, const auto& same, const auto& idOf) {
    const std::size_t shorter = std::min(before.size(), after.size());
    // For one shared list without pinned cards, front takes the whole length and no piece is
    // compared. With a pinned card in it the loops below run instead, so that this card is left to
    // be read.
    if (before.sharesItemsWith(after) && free(before, idOf)) return KeptEnds{.front = shorter};
    const auto keeps = [&](std::size_t i, std::size_t j) {
      return same(before[i], after[j]) && (pinned.empty() || !isPinned(idOf(before[i])));
    };
    // Going from a, b, c, d to b, c, d, the front run stops at 0 and the back run reaches 3, so
    // only a is read from the earlier state and nothing from the later one. The changed indices of
    // b, c and d do not matter, as a motion depends on the zone.
    KeptEnds kept;
    while (kept.front < shorter && keeps(kept.front, kept.front)) ++kept.front;
    // The bound keeps the two runs from covering the same piece of the shorter list twice. Going
    // from a, b to a, front takes 1 and the back run does not start, which leaves b to be read.
    while (kept.front + kept.back < shorter &&
           keeps(before.size() - 1 - kept.back, after.size() - 1 - kept.back)) {
      ++kept.back;
    }
    return kept;
  };
  const auto sameCard = [](const GameCard& a, const GameCard& b) { return a == b; };
  // Face-up state is left out of the comparison: turning a Life card over moves it to no other
  // zone and makes no motion.
  const auto sameLife = [](const LifeCard& a, const LifeCard& b) { return a.card == b.card; };
  const auto sameBoard = [](const BoardCard& a, const BoardCard& b) { return a.card == b.card; };
  // DON!! are compared as whole values, unlike Life and board cards, because a change of rested
  // alone makes a motion for them.
  const auto sameDon = [](const DonCard& a, const DonCard& b) { return a == b; };
  // Static, so that the lambda below can return a reference to it without a capture.
  static const std::string noCard;
  const auto ofDon = [](const DonCard&) -> const std::string& { return noCard; };
  const auto ofCard = [](const GameCard& card) -> const std::string& { return card.instanceId; };
  const auto ofLife = [](const LifeCard& life) -> const std::string& { return life.card.instanceId; };
  const auto ofBoard = [](const BoardCard& board) -> const std::string& { return board.card.instanceId; };
  std::vector<UnchangedZones> zones;
  for (std::size_t p = 0; p < before.players.size(); ++p) {
    const GamePlayer& a = before.players[p];
    const GamePlayer& b = after.players[p];
    // Players are matched by their position. If the ids at one position differ, the result is
    // dropped for the players before it too, and both states are read in full.
    if (a.playerId != b.playerId) return {};
    // No stage in either state counts as the same stage. A pinned stage card is read even when it
    // did not change.
    const bool sameStage = a.stage.has_value() == b.stage.has_value() &&
                           (!a.stage || a.stage->card == b.stage->card) &&
                           (!a.stage || !isPinned(a.stage->card.instanceId));
    // The leader flag leaves out both the leader card and the DON!! attached to it, so both must
    // be unchanged for it to be set.
    zones.push_back(UnchangedZones{
        .leader = a.leader.card == b.leader.card && a.leader.attachedDonIds.sharesItemsWith(b.leader.attachedDonIds) &&
                  !isPinned(a.leader.card.instanceId),
        .characters = a.characters.sharesItemsWith(b.characters) && free(a.characters, ofBoard),
        .stage = sameStage,
        .deck = ends(a.deck, b.deck, sameCard, ofCard),
        .hand = ends(a.hand, b.hand, sameCard, ofCard),
        .life = ends(a.life, b.life, sameLife, ofLife),
        .trash = ends(a.trash, b.trash, sameCard, ofCard),
        .characterCards = ends(a.characters, b.characters, sameBoard, ofBoard),
        .donDeck = ends(a.donDeck, b.donDeck, sameDon, ofDon),
        .costArea = ends(a.costArea, b.costArea, sameDon, ofDon)});
  }
  return zones;
}

}  // namespace

// ---- Accepted results and generated intents ----

GameResult accept(const GameState& before, GameState after) {
  // Intents that a handler made itself are kept as they are. Only an empty list is filled from the
  // comparison, which needs the hints still held by the later state.
  if (after.pieceMotionIntents.empty()) after = withGeneratedPieceMotionIntents(before, std::move(after));
  // The draw counts of this action still make its draw events.
  ImmutableList<GameEvent> events = eventsSince(before, after);
  return GameResult::acceptedWith(clearCardsDrawnThisAction(std::move(after)), std::move(events));
}

std::unordered_map<std::string, PieceMotionLocation> pieceMotionLocations(const GameState& state) {
  Locations locations;
  // With no unchanged zones given, the whole state is read. The map below then copies ids and
  // texts, so it may outlive the state, while the references in `locations` may not.
  locationsOf(state, {}, locations);
  std::unordered_map<std::string, PieceMotionLocation> copied;
  copied.reserve(locations.byId.size());
  for (const Located* located : locations.byId) copied.emplace(std::string(located->id), locationFrom(located->location));
  return copied;
}

namespace {

// The order of entry decides where an id entered twice ends up: first the players' zones, then the
// sources of pending effects, then the deck cards those effects hold. The last entry for an id
// wins, so a held card counts as held and not as a plain deck card.
void locationsOf(const GameState& state, const std::vector<UnchangedZones>& unchanged, Locations& locations) {
  auto& pieces = locations.pieces;
  pieces.reserve(64);
  const auto enter = [&](const std::string& id, const LocationRef& location) {
    // pieces.size() is read before the piece is added, so the first piece gets 0 and each later
    // one a higher number. The sort below needs this to tell which of two entries for one id came
    // later.
    pieces.push_back(Located{.id = id, .hash = ViewHash{}(id), .location = location, .entered = pieces.size()});
  };
  const auto card = [](const std::string& owner, const GameCard& card, PieceMotionZone zone,
                       std::optional<std::int64_t> index, bool faceUp = false, const std::string* target = nullptr) {
    return LocationRef{.kind = PieceMotionKind::card, .zone = zone, .index = index, .owner = &owner,
                       .publicId = &card.publicId, .target = target, .faceUp = faceUp};
  };
  const auto don = [](const std::string& owner, PieceMotionZone zone, std::size_t index, bool rested,
                      const std::string* target = nullptr) {
    return LocationRef{.kind = PieceMotionKind::don, .zone = zone, .index = static_cast<std::int64_t>(index),
                       .owner = &owner, .target = target, .rested = rested};
  };
  const auto at = [](std::size_t i) { return std::optional<std::int64_t>(static_cast<std::int64_t>(i)); };
  for (std::size_t p = 0; p < state.players.size(); ++p) {
    const GamePlayer& player = state.players[p];
    // A player beyond the end of the list gets default values, and nothing of that player is
    // skipped.
    const UnchangedZones skip = p < unchanged.size() ? unchanged[p] : UnchangedZones{};
    const std::string& owner = player.playerId;
    for (std::size_t i = 0; i < player.deck.size(); ++i) {
      // Skipped pieces still count in i, so an entered piece keeps its true index in the zone.
      if (skip.deck.kept(i, player.deck.size())) continue;
      enter(player.deck[i].instanceId, card(owner, player.deck[i], PieceMotionZone::deck, at(i)));
    }
    for (std::size_t i = 0; i < player.hand.size(); ++i) {
      if (skip.hand.kept(i, player.hand.size())) continue;
      enter(player.hand[i].instanceId, card(owner, player.hand[i], PieceMotionZone::hand, at(i)));
    }
    for (std::size_t i = 0; i < player.life.size(); ++i) {
      if (skip.life.kept(i, player.life.size())) continue;
      const LifeCard& life = player.life[i];
      enter(life.card.instanceId, card(owner, life.card, PieceMotionZone::life, at(i), life.faceUp));
    }
    for (std::size_t i = 0; i < player.trash.size(); ++i) {
      if (skip.trash.kept(i, player.trash.size())) continue;
      enter(player.trash[i].instanceId, card(owner, player.trash[i], PieceMotionZone::trash, at(i)));
    }
    if (!skip.leader) {
      const GameCard& leader = player.leader.card;
      enter(leader.instanceId, card(owner, leader, PieceMotionZone::leader, std::nullopt, false, &leader.instanceId));
    }
    if (!skip.characters) {
      for (std::size_t i = 0; i < player.characters.size(); ++i) {
        if (skip.characterCards.kept(i, player.characters.size())) continue;
        const GameCard& character = player.characters[i].card;
        enter(character.instanceId,
              card(owner, character, PieceMotionZone::character, at(i), false, &character.instanceId));
      }
    }
    if (player.stage && !skip.stage) {
      const GameCard& stage = player.stage->card;
      enter(stage.instanceId, card(owner, stage, PieceMotionZone::stage, std::nullopt, false, &stage.instanceId));
    }
    for (std::size_t i = 0; i < player.donDeck.size(); ++i) {
      if (skip.donDeck.kept(i, player.donDeck.size())) continue;
      enter(player.donDeck[i].id, don(owner, PieceMotionZone::donDeck, i, player.donDeck[i].rested));
    }
    for (std::size_t i = 0; i < player.costArea.size(); ++i) {
      if (skip.costArea.kept(i, player.costArea.size())) continue;
      enter(player.costArea[i].id, don(owner, PieceMotionZone::costArea, i, player.costArea[i].rested));
    }
    const auto attached = [&](const BoardCard& holder) {
      for (std::size_t i = 0; i < holder.attachedDonIds.size(); ++i) {
        // Attached DON!! are entered as not rested. A rested DON!! that goes from the cost area to
        // a card is thus reported as rested at its source and not rested at its destination.
        enter(holder.attachedDonIds[i], don(owner, PieceMotionZone::attachedDon, i, false, &holder.card.instanceId));
      }
    };
    if (!skip.leader) attached(player.leader);
    if (!skip.characters) {
      // This includes Characters whose cards were skipped as kept ends, since DON!! can come and
      // go while the card itself stays.
      for (const auto& character : player.characters) attached(character);
    }
  }
  for (const auto& pending : state.pendingEffects) {
    const GameCard& source = pending.sourceCard;
    const auto entered = [&](const Located& located) { return located.id == source.instanceId; };
    // A source that still lies in a zone keeps that place. Otherwise the first pending effect that
    // names it places it, and a later effect with the same source finds it entered and is passed
    // over.
    if (std::any_of(pieces.begin(), pieces.end(), entered)) continue;
    const PieceMotionZone zone = pendingSourceZone(pending.sourceZone);
    std::optional<std::int64_t> index;
    // Only Life gets an index here, 0 when the effect recorded none.
    if (zone == PieceMotionZone::life) index = pending.sourceLifeIndex.value_or(0);
    const std::string* target = zone == PieceMotionZone::character ? &source.instanceId : nullptr;
    enter(source.instanceId, card(pending.ownerPlayerId, source, zone, index, pending.sourceLifeFaceUp, target));
  }
  for (const auto& pending : state.pendingEffects) {
    if (pending.revealedCards.empty()) continue;
    const RevealedCardsReservation reservation = revealedCardsReservationForPending(state, pending);
    // Cards reserved in another zone keep the place they were given above, if they have one.
    if (reservation.zone != RevealedCardsReservationZone::deck) continue;
    const std::vector<GameCard>& reserved =
        locations.reserved.emplace_front(deckReservedRevealedCardsForPending(state, pending));
    // The reservation names its player in a text of its own: kept beside the cards.
    const std::string& owner = locations.owners.emplace_front(reservation.playerId);
    for (std::size_t i = 0; i < reserved.size(); ++i) {
      LocationRef location = card(owner, reserved[i], PieceMotionZone::deck, at(i));
      // The effect's id sets these cards apart from the plain deck in sameZone, so a deck card
      // that becomes reserved, or goes back, counts as moved. The index is the place among the
      // reserved cards, not the place in the deck.
      location.pendingEffectId = &pending.id;
      enter(reserved[i].instanceId, location);
    }
  }
  auto& byId = locations.byId;
  byId.reserve(pieces.size());
  // The addresses are taken only now, after the last piece was entered, because an earlier growth
  // of the vector would have left them dangling.
  for (const Located& located : pieces) byId.push_back(&located);
  std::sort(byId.begin(), byId.end(), [](const Located* a, const Located* b) {
    // Entries for one id stand in the order they were entered, which puts the one that holds at
    // the end of its run.
    if (a->hash == b->hash && a->id == b->id) return a->entered < b->entered;
    return idPrecedes(*a, *b);
  });
  // Of an id entered twice, the later place holds.
  const auto last = std::unique(byId.rbegin(), byId.rend(),
                                [](const Located* a, const Located* b) { return a->id == b->id; });
  // unique ran from the back, so the survivors stand at the end and the leftovers at the front.
  // From a1, a2, b it keeps b and a2, last.base() points at a2, and the erase drops a1.
  byId.erase(byId.begin(), last.base());
}

}  // namespace

bool samePieceMotionZone(const PieceMotionEndpoint& a, const PieceMotionEndpoint& b) {
  // The same rule as sameZone, on endpoints that own their texts. The index and the bottom flag
  // are left out, so a new place within one zone is not a new zone.
  if (a.zone != b.zone || a.pendingEffectId != b.pendingEffectId) return false;
  return a.zone != PieceMotionZone::attachedDon || a.targetInstanceId == b.targetInstanceId;
}

// Lower numbers move first. A card played from the hand to the character zone gets 0, DON!! and
// cards held by a pending effect get 1, and a plain draw gets 2. A case not named, such as Life to
// hand, gets 1. The DON!! and pending test must come first, or a held deck card taken to the hand
// would rank as a draw.
int pieceMotionPriority(const PieceMotionLocation& from, const PieceMotionLocation& to) {
  if (from.kind == PieceMotionKind::don || from.endpoint.pendingEffectId) return 1;
  const PieceMotionZone source = from.endpoint.zone;
  const PieceMotionZone destination = to.endpoint.zone;
  if ((source == PieceMotionZone::life || source == PieceMotionZone::hand) &&
      (destination == PieceMotionZone::trash || destination == PieceMotionZone::character ||
       destination == PieceMotionZone::stage)) {
    return 0;
  }
  if (source == PieceMotionZone::deck && destination == PieceMotionZone::hand) return 2;
  return 1;
}

bool pendingSourceMotionIsPublic(const GameState& before, const PieceMotionMove& move) {
  // The effect is looked up in the earlier state, where the move started, because it may be gone
  // from the later one. Without a pending effect, or with a destination other than the hand, the
  // source counts as not public.
  const auto& pendingId = move.from.endpoint.pendingEffectId;
  if (!pendingId || move.to.endpoint.zone != PieceMotionZone::hand) return false;
  for (const auto& pending : before.pendingEffects) {
    if (pending.id == *pendingId) return pendingRevealsSelectedLookedCardInHand(pending);
  }
  return false;
}

namespace {

// The intents of what moved between the states, with the card-move hints given for the
// later one (in place of its own). A permanent's play puts them all in its first step,
// under the play's key, which they are given as they are made rather than renamed after.
std::vector<PieceMotionIntent> generatedPieceMotionIntents(const GameState& before, const GameState& after,
                                                           const ImmutableList<CardMoveMotionHint>& hints,
                                                           bool asPermanentPlay = false) {
  // The same zones and the same pending effects place every piece where it was, and no
  // hint moves a card in place: nothing to read.
  if (before.players.sharesItemsWith(after.players) && before.pendingEffects.sharesItemsWith(after.pendingEffects) &&
      hints.empty()) {
    return {};
  }
  // One list serves both reads. A piece left out on one side only would find no partner and its
  // motion would be missed.
  const std::vector<UnchangedZones> unchanged = unchangedZones(before, after, hints);
  Locations fromLocations;
  Locations toLocations;
  locationsOf(before, unchanged, fromLocations);
  locationsOf(after, unchanged, toLocations);
  // Both sets hold views into the hints, which outlive them.
  std::unordered_set<std::string_view, ViewHash> bottomIds;
  std::unordered_set<std::string_view, ViewHash> hintedIds;
  for (const auto& hint : hints) {
    if (!hint.cardInstanceId) continue;
    hintedIds.insert(*hint.cardInstanceId);
    if (hint.destination == CardMoveMotionDestination::bottomDeck) bottomIds.insert(*hint.cardInstanceId);
  }

  struct Ranked {
    int priority;
    PieceMotionMove move;
  };
  std::vector<Ranked> moves;
  // A step moves a few pieces.
  moves.reserve(std::min<std::size_t>(fromLocations.byId.size(), 8));
  // Both lists follow idPrecedes, so this position only moves forward and each list is walked
  // once.
  auto found = toLocations.byId.begin();
  for (const Located* located : fromLocations.byId) {
    const std::string_view id = located->id;
    const LocationRef& from = located->location;
    while (found != toLocations.byId.end() && idPrecedes(**found, *located)) ++found;
    // A piece read in only one of the states makes no intent, and neither does an id that names a
    // card in one and a DON!! in the other.
    if (found == toLocations.byId.end() || (*found)->id != id || (*found)->location.kind != from.kind) continue;
    const LocationRef& to = (*found)->location;
    const bool restedChanged = from.kind == PieceMotionKind::don && from.rested != to.rested;
    // Three things make a motion: another zone, a DON!! whose rested state changed, or a hint for
    // the card. The hint is what lets a card go from the deck to its bottom, where the zone is the
    // same.
    if (sameZone(from, to) && !restedChanged && !hintedIds.contains(id)) continue;
    PieceMotionMove move{locationFrom(from), std::string(id), locationFrom(to)};
    const int priority = pieceMotionPriority(move.from, move.to);
    moves.push_back(Ranked{priority, std::move(move)});
  }
  if (moves.empty()) return {};
  // The order is total (ids differ), so sorting pointers gives the order sorting the moves would.
  std::vector<const Ranked*> ranked;
  ranked.reserve(moves.size());
  for (const auto& entry : moves) ranked.push_back(&entry);
  // The order is priority, then owner, then source index, then id. It does not depend on the hash
  // order of the matching, so the same two states give the same numbering.
  std::sort(ranked.begin(), ranked.end(), [](const Ranked* a, const Ranked* b) {
    if (a->priority != b->priority) return a->priority < b->priority;
    if (a->move.from.ownerPlayerId != b->move.from.ownerPlayerId) {
      return a->move.from.ownerPlayerId < b->move.from.ownerPlayerId;
    }
    const std::int64_t indexA = a->move.from.endpoint.index.value_or(-1);
    const std::int64_t indexB = b->move.from.endpoint.index.value_or(-1);
    if (indexA != indexB) return indexA < indexB;
    return a->move.id < b->move.id;
  });

  std::optional<std::string> cause;
  std::map<std::string, std::int64_t> drawCounts;
  for (const Ranked* entry : ranked) {
    // The first card of priority 0 in this order, if there is one, counts as the cause of all the
    // other moves.
    if (!cause && entry->move.from.kind == PieceMotionKind::card && entry->priority == 0) cause = entry->move.id;
    // Draws are counted before any intent is made, because the first draw already has to know
    // whether others follow it.
    if (isDraw(entry->move)) ++drawCounts[entry->move.from.ownerPlayerId];
  }

  std::vector<PieceMotionIntent> intents;
  intents.reserve(ranked.size());
  std::map<std::string, std::int64_t> drawOrdinals;
  std::int64_t step = 0;
  for (std::size_t n = 0; n < ranked.size(); ++n) {
    const auto& [priority, move] = *ranked[n];
    // Steps follow changes of priority and not its value, so they have no gaps: priorities 0, 0, 2
    // give steps 0, 0, 1.
    if (n > 0 && priority != ranked[n - 1]->priority) ++step;
    // The number stands for the place in the ranked order. For a permanent's play it appears twice
    // in the id, just as if prefixedIntent had put the play's key and n before an id made without
    // it.
    const std::string number = std::to_string(n);
    PieceMotionIntent intent{
        .motionId = asPermanentPlay ? joinedMotionId({permanentPlayKey, ":", number, ":piece:", number, ":",
                                                      move.from.ownerPlayerId, ":", enumName(move.from.kind)})
                                    : joinedMotionId({"piece:", number, ":", move.from.ownerPlayerId, ":",
                                                      enumName(move.from.kind)}),
        .kind = move.from.kind,
        .ownerPlayerId = move.from.ownerPlayerId,
        .cardInstanceId = move.id,
        .cardPublicId = move.from.cardPublicId ? move.from.cardPublicId : move.to.cardPublicId,
        .source = move.from.endpoint,
        .destination = PieceMotionEndpoint{.zone = move.to.endpoint.zone,
                                           .index = move.to.endpoint.index,
                                           .targetInstanceId = move.to.endpoint.targetInstanceId,
                                           .pendingEffectId = move.to.endpoint.pendingEffectId,
                                           .bottom = bottomIds.contains(move.id)},
        .step = asPermanentPlay ? 0 : step,
        .sourceFaceUp = move.from.faceUp || pendingSourceMotionIsPublic(before, move),
        .sourceRested = move.from.rested,
        .destinationRested = move.to.rested};
    // The cause itself carries no cause, so a piece never names itself.
    if (cause && *cause != move.id) intent.causeInstanceId = cause;
    if (isDraw(move)) {
      const std::string& owner = move.from.ownerPlayerId;
      // A single draw gets the ordinal 0 but no group. Two draws by one player share a group, with
      // the ordinals 0 and 1; each player has a group and a count apart.
      if (drawCounts[owner] >= 2) {
        intent.timingGroupId = asPermanentPlay ? joinedMotionId({permanentPlayKey, ":draw:", owner}) : "draw:" + owner;
      }
      intent.timingOrdinal = drawOrdinals[owner]++;
    }
    intents.push_back(std::move(intent));
  }
  return intents;
}

}  // namespace

GameState withGeneratedPieceMotionIntents(const GameState& before, GameState after) {
  std::vector<PieceMotionIntent> intents = generatedPieceMotionIntents(before, after, after.cardMoveMotionHints);
  // The state is returned untouched only when there is nothing to write and nothing to clear.
  // Intents already in it are replaced, even by an empty list.
  if (intents.empty() && after.pieceMotionIntents.empty()) return after;
  return std::move(after).copyWith({.pieceMotionIntents = ImmutableList<PieceMotionIntent>(std::move(intents))});
}

// ---- Handlers with intents of their own ----

GameState withMulliganPieceMotionIntents(const GameState& after, const GameState& before, const std::string& playerId,
                                         const ImmutableList<GameCard>& returnedCards,
                                         const ImmutableList<GameCard>& drawnCards) {
  // Used only for the follow-ups further down. The returned and drawn cards come from the caller's
  // lists, because a card that goes back and is drawn again lies in the hand in both states and
  // the comparison would not show it.
  const std::vector<PieceMotionIntent> generated =
      generatedPieceMotionIntents(before, after, after.cardMoveMotionHints);
  std::vector<PieceMotionIntent> intents;
  // All returned cards move together in step 0 and all drawn ones in step 1, where the ordinals
  // order them within their group. The group is set even for a single card, unlike in the
  // generated draws.
  for (std::size_t i = 0; i < returnedCards.size(); ++i) {
    intents.push_back(PieceMotionIntent{
        .motionId = "mulligan:return:" + playerId + ":" + std::to_string(i),
        .kind = PieceMotionKind::card,
        .ownerPlayerId = playerId,
        .cardInstanceId = returnedCards[i].instanceId,
        .cardPublicId = returnedCards[i].publicId,
        .source = PieceMotionEndpoint{.zone = PieceMotionZone::hand, .index = static_cast<std::int64_t>(i)},
        .destination = deckEndpoint(),
        .step = 0});
  }
  for (std::size_t i = 0; i < drawnCards.size(); ++i) {
    intents.push_back(PieceMotionIntent{
        .motionId = "mulligan:draw:" + playerId + ":" + std::to_string(i),
        .kind = PieceMotionKind::card,
        .ownerPlayerId = playerId,
        .cardInstanceId = drawnCards[i].instanceId,
        .cardPublicId = drawnCards[i].publicId,
        .source = deckEndpoint(),
        .destination = PieceMotionEndpoint{.zone = PieceMotionZone::hand, .index = static_cast<std::int64_t>(i)},
        .step = 1,
        .timingGroupId = "mulligan:draw:" + playerId,
        .timingOrdinal = static_cast<std::int64_t>(i)});
  }
  const std::vector<PieceMotionIntent> life = initialLifePieceMotionIntents(after, before, 2, "mulligan");
  std::int64_t nextStep = 2;
  // Gives the first step after the Life cards: with five rounds of Life in steps 2 to 6 it is 7,
  // and with no Life dealt it stays 2.
  for (const auto& intent : life) nextStep = std::max(nextStep, intent.step + 1);
  intents.insert(intents.end(), life.begin(), life.end());

  const auto isCardZone = [](PieceMotionZone zone) {
    return zone == PieceMotionZone::deck || zone == PieceMotionZone::hand || zone == PieceMotionZone::life;
  };
  std::vector<PieceMotionIntent> followUps;
  for (const auto& intent : generated) {
    // Card moves that touch the deck, the hand or Life are dropped, as the lists above stand for
    // them and they would otherwise appear twice. DON!! moves stay, whatever their zones.
    if (intent.kind == PieceMotionKind::card && (isCardZone(intent.source.zone) || isCardZone(intent.destination.zone))) {
      continue;
    }
    followUps.push_back(intent);
  }
  if (!followUps.empty()) {
    const ImmutableList<PieceMotionIntent> kept(followUps);
    // Shifts the follow-ups as a block and keeps the distances between them. With nextStep 7 and a
    // lowest step of 1 the offset is 6, so steps 1 and 2 become 7 and 8.
    const std::int64_t offset = nextStep - minStep(kept);
    for (std::size_t n = 0; n < followUps.size(); ++n) {
      intents.push_back(prefixedIntent(followUps[n], "mulligan:follow-up", n, offset));
    }
  }
  return after.copyWith({.pieceMotionIntents = ImmutableList<PieceMotionIntent>(std::move(intents))});
}

std::vector<PieceMotionIntent> initialLifePieceMotionIntents(const GameState& after, const GameState& before,
                                                             std::int64_t firstStep, const std::string& prefix) {
  // Life is dealt only where the game goes from setup to inProgress, so callers may ask at other
  // times and get an empty list.
  if (before.status != GameStatus::setup || after.status != GameStatus::inProgress) return {};
  std::size_t depth = 0;
  for (const auto& player : after.players) depth = std::max(depth, player.life.size());
  std::vector<PieceMotionIntent> intents;
  // Goes round by round: step firstStep + i holds card i of each player who has that many, so the
  // players are dealt to side by side. The loop ends with the longest Life, and a player with
  // fewer cards drops out earlier.
  for (std::size_t i = 0; i < depth; ++i) {
    for (const auto& player : after.players) {
      const std::size_t lifeCount = player.life.size();
      if (lifeCount <= i) continue;
      // The instance id and the public id are left unset, so the intent does not tell which card
      // became Life.
      intents.push_back(PieceMotionIntent{
          .motionId = prefix + ":life:" + player.playerId + ":" + std::to_string(i),
          .kind = PieceMotionKind::card,
          .ownerPlayerId = player.playerId,
          .source = PieceMotionEndpoint{.zone = PieceMotionZone::deck, .index = static_cast<std::int64_t>(i)},
          .destination = PieceMotionEndpoint{.zone = PieceMotionZone::life,
                                             .index = static_cast<std::int64_t>(lifeCount - 1 - i)},
          .step = firstStep + static_cast<std::int64_t>(i)});
    }
  }
  return intents;
}

GameState withInitialLifePieceMotionIntents(const GameState& after, const GameState& before) {
  std::vector<PieceMotionIntent> kept;
  std::int64_t firstStep = 0;
  for (const auto& intent : generatedPieceMotionIntents(before, after, after.cardMoveMotionHints)) {
    // The comparison also finds the dealt Life cards, with their ids and in its own steps. They
    // are dropped here, since initialLifePieceMotionIntents describes the same deal round by
    // round.
    const bool dealtLife = intent.kind == PieceMotionKind::card && intent.source.zone == PieceMotionZone::deck &&
                           intent.destination.zone == PieceMotionZone::life;
    if (dealtLife) continue;
    // Life starts one step after the last kept intent, or at step 0 when none is kept.
    firstStep = std::max(firstStep, intent.step + 1);
    kept.push_back(intent);
  }
  const std::vector<PieceMotionIntent> life = initialLifePieceMotionIntents(after, before, firstStep, "keep");
  kept.insert(kept.end(), life.begin(), life.end());
  return after.copyWith({.pieceMotionIntents = ImmutableList<PieceMotionIntent>(std::move(kept))});
}

GameState withPermanentPlayMotionGroups(const GameState& finalState, const GameState& placementOnly,
                                        const GameState& before) {
  // The play is compared from `before` to the state in which the card was only placed, and its
  // intents all get step 0. Comparing `before` with the final state at once would mix the play
  // with what On Play did afterwards.
  ImmutableList<PieceMotionIntent> playList(
      generatedPieceMotionIntents(before, placementOnly, placementOnly.cardMoveMotionHints, true));
  // Intents the On Play processing made itself are used as they are. Only if there are none are
  // the placed and the final state compared.
  ImmutableList<PieceMotionIntent> onPlay = finalState.pieceMotionIntents;
  if (onPlay.empty()) {
    // Only the hints the On Play processing added belong to the later comparison.
    const std::size_t placedHints = placementOnly.cardMoveMotionHints.size();
    const auto& finalHints = finalState.cardMoveMotionHints.vector();
    std::vector<CardMoveMotionHint> added;
    // Relies on new hints being appended behind the old ones, as appendCardMoveMotionHints does.
    // With two hints at placement and three at the end, only the third is passed on. Passing the
    // first two again would give their cards a second motion.
    if (finalHints.size() > placedHints) added.assign(finalHints.begin() + static_cast<std::ptrdiff_t>(placedHints), finalHints.end());
    onPlay = ImmutableList<PieceMotionIntent>(
        generatedPieceMotionIntents(placementOnly, finalState, ImmutableList<CardMoveMotionHint>(std::move(added))));
  }
  if (onPlay.empty()) return finalState.copyWith({.pieceMotionIntents = std::move(playList)});
  // finalState goes in as the later state, so the result keeps all its other fields. The play
  // holds step 0 and the first On Play intent therefore lands in step 1.
  return mergeSequentialPieceMotionIntents(finalState.copyWith({.pieceMotionIntents = std::move(onPlay)}),
                                           placementOnly.copyWith({.pieceMotionIntents = std::move(playList)}),
                                           "permanent-play:on-play");
}

// The result is the later state with both lists in it, the earlier one in front. The earlier
// intents keep their ids and steps, and the later ones are renumbered to start after them.
GameState mergeSequentialPieceMotionIntents(const GameState& later, const GameState& earlier, const std::string& key) {
  const auto& first = earlier.pieceMotionIntents;
  const auto& second = later.pieceMotionIntents;
  if (first.empty()) return later;
  // A list that stands alone is taken over unchanged, without the key in its ids.
  if (second.empty()) return later.copyWith({.pieceMotionIntents = first});
  // If the first list ends at step 3 and the second starts at 1, the offset is 3 and the second
  // starts at 4.
  const std::int64_t offset = maxStep(first) + 1 - minStep(second);
  std::vector<PieceMotionIntent> merged = first.vector();
  merged.reserve(first.size() + second.size());
  // The prefix keeps the ids apart, as two generated lists both count their pieces from 0 and
  // could otherwise hold the same id.
  for (std::size_t n = 0; n < second.size(); ++n) merged.push_back(prefixedIntent(second[n], key, n, offset));
  return later.copyWith({.pieceMotionIntents = ImmutableList<PieceMotionIntent>(std::move(merged))});
}

// ---- Card-move and Life-look-return hints ----

GameState appendCardMoveMotionHints(const GameState& state, const std::vector<GameCard>& cards,
                                    CardMoveMotionDestination destination, const std::string& ownerPlayerId,
                                    CardMoveMotionSource source) {
  if (cards.empty()) return state;
  // Earlier hints stay in front and the new ones follow in the order of the cards.
  // withPermanentPlayMotionGroups finds the added hints by this order, so inserting elsewhere
  // would break it.
  std::vector<CardMoveMotionHint> hints = state.cardMoveMotionHints.vector();
  hints.reserve(hints.size() + cards.size());
  for (const auto& card : cards) {
    hints.push_back(CardMoveMotionHint{.ownerPlayerId = ownerPlayerId, .source = source, .destination = destination,
                                       .cardInstanceId = card.instanceId});
  }
  return state.copyWith({.cardMoveMotionHints = ImmutableList<CardMoveMotionHint>(std::move(hints))});
}

CardMoveMotionSource cardMoveMotionSource(CardZoneMoveSource source) {
  switch (source) {
    case CardZoneMoveSource::hand: return CardMoveMotionSource::hand;
    case CardZoneMoveSource::life: return CardMoveMotionSource::life;
    case CardZoneMoveSource::trash: return CardMoveMotionSource::trash;
    case CardZoneMoveSource::deck:
    // The top of the deck is not told apart from the rest of it: both sources give deck.
    case CardZoneMoveSource::deckTop: return CardMoveMotionSource::deck;
    case CardZoneMoveSource::fieldCharacter: return CardMoveMotionSource::fieldCharacter;
    case CardZoneMoveSource::stage: return CardMoveMotionSource::stage;
    case CardZoneMoveSource::pendingSource: return CardMoveMotionSource::pendingSource;
  }
  // Reached only with a value that none of the cases names.
  return CardMoveMotionSource::pendingSource;
}

std::optional<LifeLookReturnMotionHint> lifeLookReturnMotionHintForOrder(const GameState& state,
                                                                         const PendingEffect& pending,
                                                                         const std::vector<std::string>& order,
                                                                         const std::string& lifePlayerId) {
  if (pending.revealedCards.empty() || order.empty()) return std::nullopt;
  const GamePlayer* lifePlayer = findPlayer(state, lifePlayerId);
  std::unordered_map<std::string, std::int64_t> sourceIndex;
  std::unordered_map<std::string, bool> faceUpInLife;
  // A player who is not found is no error here: the source indices then come only from the
  // recorded origins.
  if (lifePlayer) {
    for (std::size_t i = 0; i < lifePlayer->life.size(); ++i) {
      const LifeCard& life = lifePlayer->life[i];
      sourceIndex[life.card.instanceId] = static_cast<std::int64_t>(i);
      faceUpInLife[life.card.instanceId] = life.faceUp;
    }
  }
  for (const auto& [id, origin] : pending.revealedCardOrigins) {
    // The recorded origin replaces the index read from the current Life, since that may have
    // changed after the cards were looked at. Origins in other zones or of other players are
    // ignored.
    if (origin.zone == RevealedCardOriginZone::life && origin.playerId == lifePlayerId) sourceIndex[id] = origin.index;
  }
  std::unordered_map<std::string, std::int64_t> destinationIndex;
  // The place of an id in `order` is the Life index it goes to. For an id listed twice, the later
  // place holds.
  for (std::size_t i = 0; i < order.size(); ++i) destinationIndex[order[i]] = static_cast<std::int64_t>(i);

  struct Returning {
    std::int64_t destinationLifeIndex;
    std::optional<GameCard> faceUpCard;
    std::string id;
    std::int64_t sourceLifeIndex;
  };
  std::vector<Returning> returning;
  for (const auto& card : pending.revealedCards) {
    const auto source = sourceIndex.find(card.instanceId);
    const auto destination = destinationIndex.find(card.instanceId);
    // A revealed card that did not come from this player's Life, or that the order does not name,
    // gets no slot. If no card is left, there is no hint.
    if (source == sourceIndex.end() || destination == destinationIndex.end()) continue;
    const auto inLife = faceUpInLife.find(card.instanceId);
    std::optional<GameCard> faceUp;
    // The card is filled in only if it lies face up in the Life of this state. For any other the
    // slot shows no card, so a face-down one is not given away.
    if (inLife != faceUpInLife.end() && inLife->second) faceUp = card;
    returning.push_back(Returning{destination->second, std::move(faceUp), card.instanceId, source->second});
  }
  if (returning.empty()) return std::nullopt;
  // Slots are numbered by where the cards came from and not by the order in which they were
  // revealed. The id settles ties between equal source indices and makes the result repeatable.
  std::sort(returning.begin(), returning.end(), [](const Returning& a, const Returning& b) {
    if (a.sourceLifeIndex != b.sourceLifeIndex) return a.sourceLifeIndex < b.sourceLifeIndex;
    return a.id < b.id;
  });
  std::vector<LifeLookReturnMotionSlot> slots;
  slots.reserve(returning.size());
  for (std::size_t i = 0; i < returning.size(); ++i) {
    const Returning& entry = returning[i];
    // With a from Life index 0, b from index 1 and the order b, a, slot 0 goes from 0 to 1 and
    // slot 1 from 1 to 0.
    slots.push_back(LifeLookReturnMotionSlotFields{.publicIndex = static_cast<std::int64_t>(i),
                                                   .sourceLifeIndex = entry.sourceLifeIndex,
                                                   .destinationLifeIndex = entry.destinationLifeIndex,
                                                   .returnPublicIndex = entry.destinationLifeIndex,
                                                   .faceUpCard = entry.faceUpCard});
  }
  return LifeLookReturnMotionHint{.pendingEffectId = pending.id,
                                  .lifePlayerId = lifePlayerId,
                                  .publicSecondHandOwnerPlayerId = pending.ownerPlayerId,
                                  .sourceInstanceId = pending.sourceCard.instanceId,
                                  .slots = ImmutableList<LifeLookReturnMotionSlot>(std::move(slots))};
}

}  // namespace zelk::engine::detail
