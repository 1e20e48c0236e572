#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/ability_definition.h"
#include "cards/ability_timing.h"
#include "cards/card_definition.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/game_player.h"
#include "models/game_state.h"

// Read-only lookups of card instances, board cards, definitions and abilities. None of
// them changes the state; each gives nothing when the id is not found.

namespace zelk::engine::detail {

// Where a board card was found: for a Character both flags are false.
struct BoardLocation {
  bool isLeader = false;
  bool isStage = false;
  // The player whose board holds the card.
  std::string playerId;
  // The instance id that was located.
  std::string instanceId;

  friend bool operator==(const BoardLocation&, const BoardLocation&) = default;
};

// Whether the list of ids (a vector or an ImmutableList) holds the id.
template <typename Ids>
[[nodiscard]] bool containsId(const Ids& ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The player with that id, or null for an id that is not in the match: rule queries
// answer false for a foreign id instead of failing.
[[nodiscard]] const GamePlayer* findPlayer(const GameState& state, std::string_view playerId);
// The first player who is not the given one; none in a state without one.
[[nodiscard]] const GamePlayer* findOpponent(const GameState& state, std::string_view playerId);

// For each player in seat order: Leader, Characters, Stage, hand, trash, deck, Life.
[[nodiscard]] std::optional<GameCard> findCardByInstanceId(const GameState& state, std::string_view instanceId);
// For each player in seat order: Leader, hand, deck, trash, Characters, Stage, Life.
[[nodiscard]] std::optional<GameCard> findCardByInstance(const GameState& state, std::string_view instanceId);
// For each player in seat order: the Leader, any Character, the Stage.
[[nodiscard]] std::optional<BoardLocation> locateBoardCard(const GameState& state, std::string_view instanceId);
// A Leader or Character of either player (each player's Leader, then Characters); a Stage is not found.
[[nodiscard]] std::optional<BoardCard> findBoardCardByInstanceId(const GameState& state, std::string_view instanceId);
// The player's Leader when its card has the id, else the first of its Characters that has it.
[[nodiscard]] std::optional<BoardCard> ownedBoardCard(const GamePlayer& player, std::string_view instanceId);
// The board card still at a location found earlier; a Stage is presented as a board card.
[[nodiscard]] std::optional<BoardCard> boardCardForLocated(const GameState& state, const BoardLocation& location);
// The list with every player of the same id replaced; order and length are kept.
[[nodiscard]] ImmutableList<GamePlayer> replacePlayer(const ImmutableList<GamePlayer>& players,
                                                      const GamePlayer& player);
// The same with a player made for the list: it is moved into its place.
[[nodiscard]] ImmutableList<GamePlayer> replacePlayer(const ImmutableList<GamePlayer>& players, GamePlayer&& player);

// The instance ids of a stored selection value: split at every ",", empty pieces dropped.
[[nodiscard]] std::vector<std::string> storedSelectionIds(std::string_view storedValue);

// The definition of a card id without copying it: the rule of GameState::definitionFor
// ("__UNKNOWN__" is the unknown placeholder, a missing id raises
// MissingCardDefinitionException), for the rule queries that look definitions up in loops.
[[nodiscard]] const CardDefinition& cardDefinition(const GameState& state, const std::string& publicId);
// Whether a dispatch of the window to any board card would find nothing to queue and look
// up only definitions that are there: no ability of the match's definitions, of that
// resolution mode, listens in the window, and every board card has its definition. Most
// windows of a match have no listener on any card it holds.
[[nodiscard]] bool noBoardCardAnswers(const GameState& state, AbilityWindow window, AbilityResolutionMode mode);
// Whether cardDefinition finds the card's definition.
[[nodiscard]] bool definitionKnown(const GameState& state, const GameCard& card);

// The first ability of the definition whose window is the given one, or null.
[[nodiscard]] const AbilityDefinition* abilityForWindow(const CardDefinition& definition, AbilityWindow window);
[[nodiscard]] bool abilityWindowExists(const CardDefinition& definition, AbilityWindow window);

}  // namespace zelk::engine::detail
