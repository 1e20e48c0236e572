/*
 * Declares the questions that the engine asks about a GameState, together with the small types
 * used to ask and answer them. State goes in by const reference and results come back by value, so
 * an answer does not follow later changes to the state. A lookup that finds nothing returns an
 * empty optional rather than failing, and the caller has to check for it before use.
 */
#pragma once

// The rule-layer queries the main road asks (conditions, filters, continuous effects,
// protections, markers and card lookups), declared here until the rule layer's own
// headers are on this branch. Their bodies in rule_layer_fakes.cpp answer only what
// the main road's tests need; both files go when the rule layer is merged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cards/card_definition.h"
#include "cards/effect_definition.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_player.h"
#include "models/game_state.h"

namespace zelk::engine {

// Tells boardProtectionBlockMessage what is about to happen to the card, keeping removal, KO and
// rest apart so each can be answered separately.
enum class BoardProtectionAction { effectRemoval, effectKo, effectRest };

namespace detail {

// Both flags false means a Character. The ids are owned strings, so a location stays valid after
// the state it came from is gone.
struct BoardLocation {
  bool isLeader = false;
  bool isStage = false;
  std::string playerId;
  std::string instanceId;

  // Compares all four fields, so the same instance under another player is a different location.
  friend bool operator==(const BoardLocation&, const BoardLocation&) = default;
};

[[nodiscard]] std::optional<GameCard> findCardByInstanceId(const GameState& state, std::string_view instanceId);
[[nodiscard]] std::optional<BoardLocation> locateBoardCard(const GameState& state, std::string_view instanceId);
[[nodiscard]] std::optional<BoardCard> findBoardCardByInstanceId(const GameState& state, std::string_view instanceId);
// The entry is matched by playerId, and the change takes effect only once the caller stores the
// returned list in a state.
[[nodiscard]] ImmutableList<GamePlayer> replacePlayer(const ImmutableList<GamePlayer>& players,
                                                      const GamePlayer& player);

[[nodiscard]] bool hasNoBaseEffect(const CardDefinition& definition);
[[nodiscard]] bool boardMatchesFilter(const GameState& state, const BoardCard& card, const EffectFilter& filter,
                                      const GameAction& action,
                                      const std::optional<std::string>& referencePlayerId = std::nullopt,
                                      const std::optional<std::string>& sourceInstanceId = std::nullopt);
// Three answers: true, false, or nullopt when the target kind isn't decided here. Testing the
// optional itself only shows that there is an answer; a contained false still tests as present, so
// read the value.
[[nodiscard]] std::optional<bool> effectTargetAllows(EffectTarget target, const std::string& referencePlayerId,
                                                     const std::string& ownerPlayerId, bool isLeader,
                                                     bool isStage = false);
[[nodiscard]] bool conditionsMetForSource(const GameState& state, const std::string& controllerId,
                                          const BoardCard* source, const ImmutableList<AbilityCondition>& conditions);
[[nodiscard]] std::int64_t donOnFieldCount(const GamePlayer& player);
[[nodiscard]] bool cardEffectsAreNegated(const GameState& state, const std::string& instanceId);
[[nodiscard]] bool effectHasMarker(const EffectDefinition& effect, std::string_view name);
// A string means the action is blocked and explains why; nullopt lets it proceed.
[[nodiscard]] std::optional<std::string> boardProtectionBlockMessage(const GameState& state,
                                                                     const std::string& actingPlayerId,
                                                                     BoardProtectionAction action,
                                                                     const BoardCard& card);
[[nodiscard]] bool ownCharacterCardsArePlayedRested(const GameState& state, const std::string& playerId);
[[nodiscard]] bool onPlayEffectsNegatedForOwner(const GameState& state, const std::string& playerId);
[[nodiscard]] bool lifeToHandByOwnEffectLocked(const GameState& state, const std::string& lifeOwnerId,
                                               const std::string& effectOwnerId);

}  // namespace detail
}  // namespace zelk::engine
