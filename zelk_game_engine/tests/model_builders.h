/*
 * Builds fixed match values for model tests, layered so that each builder uses the one below: a
 * card goes into a leader or deck, those into a player, and two players into a state. Instance ids
 * derive from the player id, as in "p1:leader", so the two players' cards stay distinct while
 * sharing public ids.
 */
#pragma once

#include <string>

#include "engine_model.h"

// Small hand-made match values for the model tests.
namespace zelk::engine::testing {

inline GameCard card(const std::string& instanceId, const std::string& publicId, const std::string& owner) {
  return GameCard{.instanceId = instanceId, .publicId = publicId, .ownerPlayerId = owner};
}

inline BoardCard leaderOf(const std::string& playerId) {
  return BoardCard{.card = card(playerId + ":leader", "TW01-001", playerId), .basePower = 5000};
}

inline GamePlayer player(const std::string& playerId) {
  return GamePlayer{
      .playerId = playerId,
      .displayName = "Player " + playerId,
      .leader = leaderOf(playerId),
      .deck = {card(playerId + ":deck:1", "TW01-002", playerId), card(playerId + ":deck:2", "TW01-002", playerId)},
      .startingLife = 4,
  };
}

// Both public ids used by the players have a definition here. The leader's power of 5000 and life
// of 4 repeat the values in leaderOf and player, so change them together.
inline GameState twoPlayerState() {
  return GameState{
      .matchId = "match-1",
      .firstPlayerId = "p1",
      .players = {player("p1"), player("p2")},
      .cardDefinitions = {{"TW01-001", CardDefinition::leader({.id = "TW01-001", .name = "Captain", .power = 5000,
                                                               .life = 4})},
                          {"TW01-002", CardDefinition::character({.id = "TW01-002", .name = "Swordsman", .cost = 2,
                                                                  .power = 3000})}},
  };
}

}  // namespace zelk::engine::testing
