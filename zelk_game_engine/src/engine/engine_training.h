#pragma once

// Training mode: a player edits their own zones freely, outside costs, timing and turn
// order. One gate decides whether an edit may run and routes it to its operation; every
// accepted edit ends in one commit that writes the player, the log line and the motions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cards/card_definition.h"
#include "immutable_list.h"
#include "models/card_instances.h"
#include "models/game_action.h"
#include "models/game_player.h"
#include "models/game_result.h"
#include "models/game_state.h"

namespace zelk::engine::detail {

// Dispatch, validation and the commit.

[[nodiscard]] GameResult trainingAction(const GameState& state, const GameAction& action);
// A refusal with the code "invalid_training_action"; the state stays as it was.
[[nodiscard]] GameResult invalidTraining(const GameState& state, const std::string& message);

struct TrainingCommitOptions {
  // Marks the player during setup: they may then only keep their hand.
  bool editedOpeningHand = false;
  // Cards arriving in a hand, trash or the Character area in this order share a timing group.
  std::optional<TrainingCardZone> orderedArrivalDestination{};
  std::vector<std::string> orderedArrivalIds{};
  bool refreshStaticEffects = false;
};
// `state` is the state before the edit; `player` the acting player's new record.
[[nodiscard]] GameResult acceptTrainingPlayerMutation(const GameState& state, const GamePlayer& player,
                                                      const TrainingCommitOptions& options = {});

// The Life positions an edit names (its list, or else its single index); none when they
// are empty, repeated or outside the Life area.
[[nodiscard]] std::optional<std::vector<std::size_t>> selectedTrainingLifeIndices(const GamePlayer& player,
                                                                                  const TrainingActionData& data);
template <typename T>
[[nodiscard]] bool hasRepeats(const std::vector<T>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t j = i + 1; j < values.size(); ++j) {
      if (values[i] == values[j]) return true;
    }
  }
  return false;
}

[[nodiscard]] GameResult trainingReorderDeck(const GameState& state, const GamePlayer& player,
                                             const TrainingActionData& data);
[[nodiscard]] bool isExactTrainingPermutation(const ImmutableList<GameCard>& deck,
                                              const ImmutableList<std::string>& ids);

// Board and pile operations.

[[nodiscard]] GameResult trainingDraw(const GameState& state, const GamePlayer& player);
[[nodiscard]] GameResult trainingAddDon(const GameState& state, const GamePlayer& player);
[[nodiscard]] GameResult trainingShuffleDeck(const GameState& state, const GamePlayer& player);
[[nodiscard]] GameResult trainingToggleLifeFace(const GameState& state, const GamePlayer& player,
                                                const TrainingActionData& data);
[[nodiscard]] GameResult trainingSetBoardRested(const GameState& state, const GamePlayer& player,
                                                const TrainingActionData& data);
[[nodiscard]] GameResult trainingSetDonRested(const GameState& state, const GamePlayer& player,
                                              const TrainingActionData& data);

// Card and DON!! moves.

[[nodiscard]] GameResult trainingMoveCard(const GameState& state, const GamePlayer& player,
                                          const TrainingActionData& data);
[[nodiscard]] bool trainingDestinationAllowed(TrainingCardZone source, TrainingCardZone destination);

// On success the cards taken, in order, and the player without them; else the refusal.
struct TrainingExtraction {
  std::vector<GameCard> cards{};
  std::optional<std::string> error{};
  std::optional<GamePlayer> player{};
};
[[nodiscard]] TrainingExtraction extractTrainingCards(const GamePlayer& player, const TrainingActionData& data);

struct TrainingPlacement {
  std::optional<std::string> error{};
  std::optional<GamePlayer> player{};
};
[[nodiscard]] TrainingPlacement placeTrainingCharacter(const GamePlayer& player, const GameCard& card,
                                                       const CardDefinition& definition,
                                                       const TrainingActionData& data, std::int64_t turnNumber);

[[nodiscard]] GameResult trainingMoveDon(const GameState& state, const GamePlayer& player,
                                         const TrainingActionData& data);
[[nodiscard]] bool trainingDonDestinationAllowed(TrainingCardZone source, TrainingCardZone destination);

}  // namespace zelk::engine::detail
