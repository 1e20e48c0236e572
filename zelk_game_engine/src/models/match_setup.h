#pragma once

#include <cstdint>
#include <string>

#include "cards/card_definition.h"
#include "immutable_list.h"

namespace zelk::engine {

// One player's entry in a match setup.
struct PlayerLoadout {
  std::string playerId;
  std::string displayName;
  // The card id of the Leader.
  std::string leaderId;
  // One entry per copy, in deck-list order; instance numbers follow this order.
  ImmutableList<std::string> mainDeckIds{};

  friend bool operator==(const PlayerLoadout&, const PlayerLoadout&) = default;
};

// Why no match may deal a main-deck card.
enum class UnplayableDeckCardReason {
  // The placeholder of a hidden card.
  unknownCardPlaceholder,
  // A Leader, which stays beside a deck and never in it.
  leader,
};

// The first main-deck card of a loadout that no match may deal.
struct UnplayableDeckCard {
  std::string cardId;
  UnplayableDeckCardReason reason = UnplayableDeckCardReason::leader;

  friend bool operator==(const UnplayableDeckCard&, const UnplayableDeckCard&) = default;
};

// The input of match creation.
struct MatchSetup {
  std::string matchId;
  // The two players in seat order; match creation refuses any other count.
  ImmutableList<PlayerLoadout> players{};
  std::string firstPlayerId;
  std::int64_t seed = 0;
  // Laid over the built-in card table; may be empty.
  ImmutableList<CardDefinition> cardDefinitions{};
  bool trainingMode = false;

  friend bool operator==(const MatchSetup&, const MatchSetup&) = default;
};

}  // namespace zelk::engine
