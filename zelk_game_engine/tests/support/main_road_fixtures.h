#pragma once

#include <string>
#include <vector>

#include "engine_model.h"
#include "game_engine.h"
#include "support/test_state_builder.h"

// Cards and matches for the main road's tests: abilities that only listen for one
// window, a small card table in place of the built-in one, and two-player setups.
namespace zelk::engine::testing {

inline AbilityDefinition listener(AbilityWindow window, std::string key) {
  return AbilityDefinition{.key = std::move(key), .window = window};
}

// The ability with one more effect that waits for its player's answer, so that queueing
// leaves it in the queue instead of resolving it at once.
inline AbilityDefinition waitingForAnswer(AbilityDefinition ability) {
  ability.effects = ability.effects.pushBack(EffectDefinition(
      {.type = EffectType::chooseOne, .selectionKey = "mode", .choiceOptions = {{"a", "A"}, {"b", "B"}}}));
  return ability;
}

inline CardDefinition listeningCharacter(std::string id, std::vector<AbilityDefinition> abilities,
                                         ImmutableList<CardKeyword> keywords = {}) {
  return CardDefinition::character({.id = std::move(id), .name = "Listener", .cost = 2, .power = 3000,
                                    .keywords = std::move(keywords),
                                    .abilities = ImmutableList<AbilityDefinition>(std::move(abilities))});
}

inline CardDefinition listeningLeader(std::string id, std::vector<AbilityDefinition> abilities) {
  return CardDefinition::leader({.id = std::move(id), .name = "Listening Leader", .power = 5000, .life = 5,
                                 .abilities = ImmutableList<AbilityDefinition>(std::move(abilities))});
}

inline std::vector<std::string> pendingKeys(const GameState& state) {
  std::vector<std::string> keys;
  for (const auto& pending : state.pendingEffects) keys.push_back(pending.ability.key);
  return keys;
}

inline const CardDefinition& vanillaLeader() {
  static const CardDefinition leader =
      CardDefinition::leader({.id = "TL-001", .name = "Vanilla Leader", .power = 5000, .life = 5});
  return leader;
}

inline const CardDefinition& vanillaCharacter() {
  static const CardDefinition character =
      CardDefinition::character({.id = "TC-001", .name = "Vanilla", .cost = 2, .power = 3000});
  return character;
}

// The small table the match-creation tests use in place of the built-in cards.
inline GameEngine::CardTable testRegistry() {
  return GameEngine::CardTable{{vanillaLeader().id, vanillaLeader()}, {vanillaCharacter().id, vanillaCharacter()}};
}

inline PlayerLoadout vanillaLoadout(const std::string& playerId, int deckSize = 50,
                                    const std::string& leaderId = "TL-001") {
  return PlayerLoadout{.playerId = playerId, .displayName = "Player " + playerId, .leaderId = leaderId,
                       .mainDeckIds = ImmutableList<std::string>(std::vector<std::string>(deckSize, "TC-001"))};
}

inline MatchSetup vanillaSetup(std::int64_t seed = 7, int deckSize = 50) {
  return MatchSetup{.matchId = "match", .players = {vanillaLoadout("p1", deckSize), vanillaLoadout("p2", deckSize)},
                    .firstPlayerId = "p1", .seed = seed};
}

inline GameAction actionOf(GameActionType type, const std::string& playerId) {
  return GameAction{.type = type, .playerId = playerId};
}

}  // namespace zelk::engine::testing
