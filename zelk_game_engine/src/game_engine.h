#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cards/card_definition.h"
#include "cards/effect_definition.h"
#include "models/game_action.h"
#include "models/game_action_hint.h"
#include "models/game_result.h"
#include "models/game_state.h"
#include "models/match_setup.h"
#include "models/player_game_view.h"
#include "ordered_map.h"

namespace zelk::engine {

// The one door into the rules engine: pure operations over immutable match states.
class GameEngine {
 public:
  using CardTable = OrderedMap<std::string, CardDefinition>;

  // The built-in table of every card by id; the setup's definitions are laid over it.
  [[nodiscard]] static const CardTable& builtInCardTable();

  // Raises ArgumentError unless the setup lists exactly two players.
  [[nodiscard]] static GameState createMatch(const MatchSetup& setup);
  // The same over another card table, for matches whose cards do not come from the built-in one.
  [[nodiscard]] static GameState createMatch(const MatchSetup& setup, const CardTable& registry);

  // The first card of the loadout's main deck that no match may deal, or nothing: the
  // unknown-card placeholder, or a card that the built-in table, with the given definitions
  // laid over it, calls a Leader. `createMatch` refuses a setup whose decks hold one, so a
  // caller can refuse such a deck before it asks for a match.
  [[nodiscard]] static std::optional<UnplayableDeckCard> unplayableDeckCard(
      const PlayerLoadout& loadout, const ImmutableList<CardDefinition>& definitions = {});

  [[nodiscard]] static GameResult apply(const GameState& state, const GameAction& action);

  // What the player can do now, with button labels; empty for a player who may not act
  // and for a player who is not in the match.
  [[nodiscard]] static std::vector<GameActionHint> legalActions(const GameState& state, const std::string& playerId);

  // What the player may see; a player who is not in the match gets nothing.
  [[nodiscard]] static std::optional<PlayerGameView> viewForPlayer(
      const GameState& state, const std::string& playerId,
      PublicViewAudience audience = PublicViewAudience::interactivePlayer);

  // The whole match as the player may know it, as a state the engine can apply actions to.
  [[nodiscard]] static PublicGameStateView publicStateForPlayer(
      const GameState& state, const std::string& playerId,
      PublicViewAudience audience = PublicViewAudience::interactivePlayer);

  // The view carried through the actions in order, each followed by its forced steps;
  // it stops before the first action that is rejected.
  [[nodiscard]] static PublicGameStateView projectPublicState(const PublicGameStateView& view,
                                                              const std::vector<GameAction>& actions);

  // The view after one action whose outcome needs no hidden information: playing a
  // Character or Stage from hand, placed without its On Play abilities. Nothing for any
  // other action, for one that is not valid, or when a card has no definition.
  [[nodiscard]] static std::optional<PublicGameStateView> projectDeterministicActionPrefix(
      const PublicGameStateView& view, const GameAction& action);

  // Every DON!! id rewritten as the public slot it now occupies, as an observer sees it.
  [[nodiscard]] static GameState normalizeObserverDonState(const GameState& state);

  // The later state with the earlier state's motion intents first and its own after them,
  // as a later group whose ids begin with the key.
  [[nodiscard]] static GameState mergeSequentialPieceMotionIntents(const GameState& later, const GameState& earlier,
                                                                   const std::string& key);

  // The forced step that needs no decision, or nothing.
  [[nodiscard]] static std::optional<GameAction> nextNoDecisionAction(const GameState& state);

  // For a server that runs the engine as the authority: the first key of a resolve or
  // decline answer that the current choice does not offer and that is no answer key of
  // the rules, or nothing. `apply` itself lets a submitted answer win over a stored one.
  [[nodiscard]] static std::optional<std::string> unofferedAnswerKey(const GameState& state, const GameAction& action);
};

}  // namespace zelk::engine
