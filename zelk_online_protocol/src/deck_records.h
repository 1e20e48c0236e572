#pragma once

// Decks on the wire: a deck saved with the account, a deck shown to another player,
// and the deck a player brings to a match. A deck is a map of card id to copies plus
// the order the deck builder lists the cards in.

#include "ranked_records.h"

#include "cards/card_definition.h"
#include "models/match_setup.h"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelk::protocol {

struct OnlineSavedDeck {
  std::string id{};
  std::string name{};
  // The card id of the Leader.
  std::string leaderId{};
  OnlineCountMap cards{};
  std::vector<std::string> cardOrder{};
  // The deck is exempt from the default copy limit.
  bool ignoreDefaultCopyLimit = false;
  // The deck's place in the deck library's order.
  std::optional<std::int64_t> libraryOrder;
  // Definitions of cards the built-in registry lacks.
  std::vector<engine::CardDefinition> cardDefinitions{};

  // Reads `cards` first, so a bad count fails before a missing id is noticed.
  [[nodiscard]] static OnlineSavedDeck fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineSavedDeck&, const OnlineSavedDeck&) = default;
};

struct OnlineDeckShareView {
  std::string name = "Shared deck";
  std::string leaderId{};
  OnlineCountMap cards{};
  std::vector<std::string> cardOrder{};
  bool ignoreDefaultCopyLimit = false;
  std::vector<engine::CardDefinition> cardDefinitions{};

  [[nodiscard]] static OnlineDeckShareView fromJson(const boost::json::object& json);
  [[nodiscard]] boost::json::object toJson() const;
  friend bool operator==(const OnlineDeckShareView&, const OnlineDeckShareView&) = default;
};

struct OnlineDeckSubmission {
  std::string displayName{};
  std::string deckId{};
  std::string deckName{};
  std::string leaderId{};
  // One entry per copy, the Leader excluded.
  engine::ImmutableList<std::string> mainDeckIds{};
  std::int64_t donDeckSize = 10;
  std::vector<engine::CardDefinition> cardDefinitions{};

  [[nodiscard]] boost::json::object toJson() const;
  // The engine's loadout for that player. A loadout carries no DON!! count: the match
  // deals the standard 10 (a Leader's own rule aside), whatever `donDeckSize` holds.
  // The deck id, name and definitions are not part of it.
  [[nodiscard]] engine::PlayerLoadout toLoadout(const std::string& playerId) const;
};

}  // namespace zelk::protocol
