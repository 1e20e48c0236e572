/*
 * A test takes a starting match from smallMatch, plays it forward with playedOn, and wraps JSON
 * states in envelopes as if a server had sent them. The bootstrap carries a whole state with its
 * digest, while a delta carries a patch framed by the digests before and after it. For a valid
 * chain, each delta's earlier state and base sequence must be those the previous envelope ended
 * on.
 */
#pragma once

// Small matches and their wire forms for the match synchronisation tests: a
// compact state, a bootstrap of it, and deltas between states, digested as the
// server digests them.

#include <boost/json.hpp>

#include <string>
#include <vector>

#include "compact_state_writer.h"
#include "game_engine.h"
#include "online_state_digest.h"

namespace zelk::test {

// Two players, "p1" first, with decks of plain Characters, at the start of the match.
inline engine::GameState smallMatch(const std::string& matchId = "match-1") {
  using namespace engine;
  // Both players share this one leader definition; with 20 cards of their own each, the match has
  // 41 definitions.
  std::vector<CardDefinition> definitions{CardDefinition::leader({.id = "TL-1", .name = "Leader", .power = 5000, .life = 4})};
  std::vector<PlayerLoadout> players;
  for (const std::string player : {"p1", "p2"}) {
    std::vector<std::string> deck;
    for (int index = 0; index < 20; ++index) {
      // The player and index make every id unique, from TC-p1-0 to TC-p2-19, so a card's id tells
      // whose deck it came from.
      deck.push_back("TC-" + player + "-" + std::to_string(index));
      definitions.push_back(CardDefinition::character({.id = deck.back(), .name = deck.back(), .cost = 1, .power = 1000}));
    }
    players.push_back({.playerId = player, .displayName = player, .leaderId = "TL-1",
                       .mainDeckIds = ImmutableList<std::string>(deck)});
  }
  // The fixed seed and first player keep the setup the same on each call, so separate calls can be
  // compared.
  MatchSetup setup{.matchId = matchId, .players = ImmutableList<PlayerLoadout>(players), .firstPlayerId = "p1",
                   .seed = 7, .cardDefinitions = ImmutableList<CardDefinition>(definitions)};
  return GameEngine::createMatch(setup, GameEngine::CardTable{});
}

// The next states of the match: each a forced step or the keep/end-turn of the player to act.
inline std::vector<engine::GameState> playedOn(engine::GameState state, int steps) {
  using namespace engine;
  // Holds only the states after each step, not the one passed in, and has fewer than the requested
  // number if no suitable action is left.
  std::vector<GameState> states;
  for (int step = 0; step < steps; ++step) {
    auto action = GameEngine::nextNoDecisionAction(state);
    for (const std::string player : {"p1", "p2"}) {
      for (const auto& hint : GameEngine::legalActions(state, player)) {
        // A forced step, or the first hint already chosen, takes precedence; p1's hints are looked
        // at before p2's.
        if (action) break;
        if (hint.type == GameActionType::keepOpeningHand || hint.type == GameActionType::advancePhase ||
            hint.type == GameActionType::endTurn) {
          action = GameAction{.type = hint.type, .playerId = hint.playerId};
        }
      }
    }
    if (!action) break;
    state = GameEngine::apply(state, *action).state;
    states.push_back(state);
  }
  return states;
}

// The digest is computed from the very state that is sent, so the two agree. The viewer is p1, so
// the state should be the one p1 is meant to see.
inline boost::json::object bootstrapEnvelope(const boost::json::object& state, std::int64_t sequence,
                                             const std::string& matchId = "match-1") {
  return {{"type", "matchBootstrap"},
          {"payload",
           {{"state", state},
            {"stateDigest", protocol::onlineStateDigest(state)},
            {"matchId", matchId},
            {"viewerPlayerId", "p1"},
            {"roomId", "room-1"},
            {"serverActionSequence", sequence}}}};
}

// Takes the sequence reached after the change: with 5, the delta applies on top of 4. The patch is
// worked out between the two states, so both must be in the same JSON form as the bootstrap's
// state.
inline boost::json::object deltaEnvelope(const boost::json::object& before, const boost::json::object& after,
                                         std::int64_t sequence, const std::string& matchId = "match-1") {
  return {{"type", "matchDelta"},
          {"payload",
           {{"matchId", matchId},
            {"baseSequence", sequence - 1},
            {"serverActionSequence", sequence},
            {"baseStateDigest", protocol::onlineStateDigest(before)},
            {"patch", protocol::onlineStatePatchBetween(before, after)},
            {"stateDigest", protocol::onlineStateDigest(after)},
            {"recipient", "opponent"},
            {"viewerPlayerId", "p1"},
            {"roomId", "room-1"}}}};
}

}  // namespace zelk::test
