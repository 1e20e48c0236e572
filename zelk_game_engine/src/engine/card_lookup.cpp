/*
 * Answers where a card or player is in a game state and which definition and abilities belong to
 * it. Searches walk the state's lists player by player and hand back pointers into the state, or
 * copies where the result is an optional. Definition lookups go through one hash index per thread,
 * which compares the state's map with the one it holds and rebuilds itself when they differ, so
 * callers need no setup or reset. The same index tells whether an ability window can be skipped
 * for the whole board. States are not changed in place: replacing a player builds a new list.
 */
#include "engine/card_lookup.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/engine_continuous.h"
#include "models/missing_card_definition_exception.h"

namespace zelk::engine::detail {
namespace {

// The pointer leads into the list's own storage and is good only while that storage lives; the two
// searches that return a card copy it first.
const GameCard* inCards(const ImmutableList<GameCard>& cards, std::string_view instanceId) {
  for (const auto& card : cards) {
    if (card.instanceId == instanceId) return &card;
  }
  return nullptr;
}

const GameCard* inCharacters(const GamePlayer& player, std::string_view instanceId) {
  for (const auto& character : player.characters) {
    if (character.card.instanceId == instanceId) return &character.card;
  }
  return nullptr;
}

const GameCard* inLife(const GamePlayer& player, std::string_view instanceId) {
  for (const auto& life : player.life) {
    if (life.card.instanceId == instanceId) return &life.card;
  }
  return nullptr;
}

const GameCard* onLeader(const GamePlayer& player, std::string_view instanceId) {
  return player.leader.card.instanceId == instanceId ? &player.leader.card : nullptr;
}

const GameCard* onStage(const GamePlayer& player, std::string_view instanceId) {
  return player.stage && player.stage->card.instanceId == instanceId ? &player.stage->card : nullptr;
}

// The definitions of the match being played, indexed again for the lookups the rules make
// hundreds of times an action: one flat table probed in place of the map's buckets. Each
// thread keeps the index of the last map it read, with a copy of that map, so the entries
// it points into stay alive and no other map can take their place unnoticed.
class DefinitionIndex {
 public:
  // See noBoardCardAnswers. Whether the board cards all have definitions is kept for the
  // last players' list read, with a copy of it, so that no other list can take its place
  // unnoticed.
  bool noBoardCardAnswers(const GameState& state, AbilityWindow window, AbilityResolutionMode mode) {
    // True needs two things: no ability in the whole pool listens in this window under this mode,
    // and each leader, stage and character has a definition. False only leaves the question open,
    // since the listening card may be in a deck or in no zone at all.
    const auto& map = state.cardDefinitions;
    if (map.empty()) return false;
    // Must come before the reads below, because a rebuild drops the window sums and the board
    // result that belonged to the previous map.
    if (!map.sharesEntriesWith(held_)) rebuild(map);
    if ((windowsOfHeldMap()[static_cast<std::size_t>(mode)] & windowBit(window)) != 0) return false;
    // Lists sharing storage hold the same players, so the board is walked once per players' list.
    // The flag is still needed: after a change of map the same list has to be checked again.
    if (!boardChecked_ || !state.players.sharesItemsWith(checkedPlayers_)) {
      checkedPlayers_ = state.players;
      boardChecked_ = true;
      boardKnown_ = std::all_of(state.players.begin(), state.players.end(), [&](const GamePlayer& player) {
        return known(map, player.leader.card) && (!player.stage || known(map, player.stage->card)) &&
               std::all_of(player.characters.begin(), player.characters.end(),
                           [&](const BoardCard& character) { return known(map, character.card); });
      });
    }
    return boardKnown_;
  }

  // The unknown id counts as known because cardDefinition answers it without the map.
  bool known(const OrderedMap<std::string, CardDefinition>& map, const GameCard& card) {
    return card.publicId == unknownCardId || find(map, card.publicId) != nullptr;
  }

  const CardDefinition* find(const OrderedMap<std::string, CardDefinition>& map, std::string_view id) {
    // An empty map has to leave here: before the first rebuild there are no slots to probe.
    if (map.empty()) return nullptr;
    if (!map.sharesEntriesWith(held_)) rebuild(map);
    const std::size_t hash = idHash(id);
    // Linear probing from the hash's home slot, wrapping at the end of the table. It stops at the
    // first free slot, which exists because rebuild keeps the table at most half full.
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (!slot.definition) return nullptr;
      if (slot.hash == hash && slot.id == id) return slot.definition;
    }
  }

 private:
  // Card ids are short: eight bytes at a time, mixed in place, cost a fraction of the
  // library's string hash, which the lookups made hundreds of times an action would pay.
  static std::size_t idHash(std::string_view id) {
    // The length goes into the seed because the last bytes are padded with zeros below; otherwise
    // an id and the same id followed by a zero byte would hash alike.
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ id.size();
    std::size_t at = 0;
    for (; at + 8 <= id.size(); at += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, id.data() + at, 8);
      hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
      // Multiplying carries changes only towards the high bits, while the mask picks the slot from
      // the low ones; the shift brings the high half back down.
      hash ^= hash >> 32;
    }
    std::uint64_t rest = 0;
    // Copies just the bytes left over, so nothing past the view is read. A 10-byte id takes one
    // round of the loop and leaves 2 bytes here.
    if (at < id.size()) std::memcpy(&rest, id.data() + at, id.size() - at);
    hash = (hash ^ rest) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
  }

  // A null definition marks a free slot. The id views a key of the held map, and the full hash is
  // kept so that most mismatches are settled without comparing text.
  struct Slot {
    std::size_t hash = 0;
    std::string_view id;
    const CardDefinition* definition = nullptr;
  };

  void rebuild(const OrderedMap<std::string, CardDefinition>& map) {
    // Taken first, because the slots filled below point into the entries of this copy and not into
    // the caller's map object.
    held_ = map;
    boardChecked_ = false;
    windows_ = nullptr;
    // The size stays a power of two, so that masking equals a modulo, and at least twice the entry
    // count. For 100 entries it doubles from 16 to 256, as 128 is still below 200, and the mask
    // becomes 255.
    std::size_t size = 16;
    while (size < map.size() * 2) size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    for (const auto& [id, definition] : held_) {
      const std::size_t hash = idHash(id);
      std::size_t at = hash & mask_;
      while (slots_[at].definition) at = (at + 1) & mask_;
      slots_[at] = Slot{.hash = hash, .id = id, .definition = &definition};
    }
  }

  using Windows = std::array<std::uint64_t, EnumNames<AbilityResolutionMode>::names.size()>;

  // Summing up the windows reads every ability of the whole pool, which costs far more than
  // indexing it; a thread that goes back and forth between a few maps (a server's event loop
  // between its matches, a client between the states it reads) keeps the sums of the last
  // few, each with a copy of its map.
  const Windows& windowsOfHeldMap() {
    // The pointer stays set until the next rebuild, so repeated questions about one map skip even
    // the search through the summaries.
    if (windows_ != nullptr) return *windows_;
    for (auto& summary : summaries_) {
      if (!summary.map.empty() && summary.map.sharesEntriesWith(held_)) return *(windows_ = &summary.windows);
    }
    // Slots are reused in turn, so a fifth map takes the place of the first. This cannot pull a
    // summary from under windows_, which is null whenever this point is reached.
    WindowSummary& summary = summaries_[nextSummary_];
    nextSummary_ = (nextSummary_ + 1) % summaries_.size();
    summary.map = held_;
    // A reused slot still holds the bits of its former map, and the loop below only adds bits.
    summary.windows = {};
    for (const auto& [id, definition] : held_) {
      for (const auto& ability : definition.abilities) {
        summary.windows[static_cast<std::size_t>(ability.resolutionMode)] |= windowBit(ability.runtimeWindow());
      }
    }
    return *(windows_ = &summary.windows);
  }

  // Windows that match each other (AbilityTimingMapping::windowsMatch) share a bit.
  static_assert(EnumNames<AbilityWindow>::names.size() <= 64);
  // The assertion above keeps the shift below 64, beyond which it would be undefined.
  static std::uint64_t windowBit(AbilityWindow window) {
    return std::uint64_t{1} << static_cast<std::size_t>(canonicalWindow(window));
  }

  OrderedMap<std::string, CardDefinition> held_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  // By resolution mode, the windows some ability of a map listens in.
  struct WindowSummary {
    OrderedMap<std::string, CardDefinition> map;
    Windows windows{};
  };
  std::array<WindowSummary, 4> summaries_{};
  std::size_t nextSummary_ = 0;
  // The held map's summary, once looked up.
  const Windows* windows_ = nullptr;
  ImmutableList<GamePlayer> checkedPlayers_;
  bool boardChecked_ = false;
  // Means something only while boardChecked_ is set.
  bool boardKnown_ = false;
};

// One index per thread needs no lock, but the reference must not be handed to another thread.
DefinitionIndex& definitionIndex() {
  thread_local DefinitionIndex index;
  return index;
}

}  // namespace

const GamePlayer* findPlayer(const GameState& state, std::string_view playerId) {
  for (const auto& player : state.players) {
    if (player.playerId == playerId) return &player;
  }
  return nullptr;
}

// Takes the first player with a different id, so an id that belongs to nobody yields the first
// player, not null.
const GamePlayer* findOpponent(const GameState& state, std::string_view playerId) {
  for (const auto& player : state.players) {
    if (player.playerId != playerId) return &player;
  }
  return nullptr;
}

std::optional<GameCard> findCardByInstanceId(const GameState& state, std::string_view instanceId) {
  // Zone by zone, stopping at the first that holds the card.
  for (const auto& player : state.players) {
    if (const GameCard* found = onLeader(player, instanceId)) return *found;
    if (const GameCard* found = inCharacters(player, instanceId)) return *found;
    if (const GameCard* found = onStage(player, instanceId)) return *found;
    if (const GameCard* found = inCards(player.hand, instanceId)) return *found;
    if (const GameCard* found = inCards(player.trash, instanceId)) return *found;
    if (const GameCard* found = inCards(player.deck, instanceId)) return *found;
    if (const GameCard* found = inLife(player, instanceId)) return *found;
  }
  return std::nullopt;
}

// Differs from findCardByInstanceId only in the order of zones, which matters only if one player
// holds the same instance id in two zones.
std::optional<GameCard> findCardByInstance(const GameState& state, std::string_view instanceId) {
  for (const auto& player : state.players) {
    if (const GameCard* found = onLeader(player, instanceId)) return *found;
    if (const GameCard* found = inCards(player.hand, instanceId)) return *found;
    if (const GameCard* found = inCards(player.deck, instanceId)) return *found;
    if (const GameCard* found = inCards(player.trash, instanceId)) return *found;
    if (const GameCard* found = inCharacters(player, instanceId)) return *found;
    if (const GameCard* found = onStage(player, instanceId)) return *found;
    if (const GameCard* found = inLife(player, instanceId)) return *found;
  }
  return std::nullopt;
}

// The result holds ids instead of pointers, so boardCardForLocated can resolve it against a later
// state. With neither flag set it means a character.
std::optional<BoardLocation> locateBoardCard(const GameState& state, std::string_view instanceId) {
  for (const auto& player : state.players) {
    const std::string id(instanceId);
    if (onLeader(player, instanceId)) return BoardLocation{.isLeader = true, .playerId = player.playerId, .instanceId = id};
    if (inCharacters(player, instanceId)) return BoardLocation{.playerId = player.playerId, .instanceId = id};
    if (onStage(player, instanceId)) return BoardLocation{.isStage = true, .playerId = player.playerId, .instanceId = id};
  }
  return std::nullopt;
}

std::optional<BoardCard> findBoardCardByInstanceId(const GameState& state, std::string_view instanceId) {
  for (const auto& player : state.players) {
    if (auto found = ownedBoardCard(player, instanceId)) return found;
  }
  return std::nullopt;
}

// Stages are not searched here; they are not stored as board cards and are converted in
// boardCardForLocated.
std::optional<BoardCard> ownedBoardCard(const GamePlayer& player, std::string_view instanceId) {
  if (player.leader.card.instanceId == instanceId) return player.leader;
  for (const auto& character : player.characters) {
    if (character.card.instanceId == instanceId) return character;
  }
  return std::nullopt;
}

// Looks only in the zone the location names, so a card that has since left it gives no result even
// if it is elsewhere on the board.
std::optional<BoardCard> boardCardForLocated(const GameState& state, const BoardLocation& location) {
  for (const auto& player : state.players) {
    if (player.playerId != location.playerId) continue;
    if (location.isLeader) {
      if (player.leader.card.instanceId == location.instanceId) return player.leader;
      return std::nullopt;
    }
    if (location.isStage) {
      if (player.stage && player.stage->card.instanceId == location.instanceId) return stageAsBoardCard(*player.stage);
      return std::nullopt;
    }
    for (const auto& character : player.characters) {
      if (character.card.instanceId == location.instanceId) return character;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

ImmutableList<GamePlayer> replacePlayer(const ImmutableList<GamePlayer>& players, const GamePlayer& player) {
  std::vector<GamePlayer> replaced;
  replaced.reserve(players.size());
  for (const auto& entry : players) replaced.push_back(entry.playerId == player.playerId ? player : entry);
  return ImmutableList<GamePlayer>(std::move(replaced));
}

// Moves the player into its last matching place and copies it into earlier ones. With ids A, B, A
// and a new A, last is 2: place 0 gets a copy, place 1 stays, place 2 gets the move. Without a
// match last equals the size and nothing is moved.
ImmutableList<GamePlayer> replacePlayer(const ImmutableList<GamePlayer>& players, GamePlayer&& player) {
  std::size_t last = players.size();
  for (std::size_t at = 0; at < players.size(); ++at) {
    if (players[at].playerId == player.playerId) last = at;
  }
  std::vector<GamePlayer> replaced;
  replaced.reserve(players.size());
  for (std::size_t at = 0; at < players.size(); ++at) {
    if (at == last) {
      replaced.push_back(std::move(player));
    } else {
      // Testing the position first keeps the moved-from player's id from being read after the last
      // match.
      replaced.push_back(at < last && players[at].playerId == player.playerId ? player : players[at]);
    }
  }
  return ImmutableList<GamePlayer>(std::move(replaced));
}

std::vector<std::string> storedSelectionIds(std::string_view storedValue) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  while (start <= storedValue.size()) {
    std::size_t end = storedValue.find(',', start);
    if (end == std::string_view::npos) end = storedValue.size();
    // Empty pieces are dropped, so "a,,b," gives a and b, and an empty text gives no ids. Spaces
    // are kept.
    if (end > start) ids.emplace_back(storedValue.substr(start, end - start));
    start = end + 1;
  }
  return ids;
}

// The reference leads into the map's entries, so keep the state, or a copy of its map, while using
// it. An id missing from the map throws; definitionKnown asks the same without throwing.
const CardDefinition& cardDefinition(const GameState& state, const std::string& publicId) {
  static const CardDefinition unknown = CardDefinition::unknown();
  if (publicId == unknownCardId) return unknown;
  if (const CardDefinition* definition = definitionIndex().find(state.cardDefinitions, publicId)) return *definition;
  throw MissingCardDefinitionException(publicId);
}

bool noBoardCardAnswers(const GameState& state, AbilityWindow window, AbilityResolutionMode mode) {
  return definitionIndex().noBoardCardAnswers(state, window, mode);
}

bool definitionKnown(const GameState& state, const GameCard& card) {
  return definitionIndex().known(state.cardDefinitions, card);
}

// Compares the declared window exactly, without the canonical form the index uses, and the first
// match in the definition's order wins.
const AbilityDefinition* abilityForWindow(const CardDefinition& definition, AbilityWindow window) {
  for (const auto& ability : definition.abilities) {
    if (ability.window == window) return &ability;
  }
  return nullptr;
}

bool abilityWindowExists(const CardDefinition& definition, AbilityWindow window) {
  return abilityForWindow(definition, window) != nullptr;
}

}  // namespace zelk::engine::detail
