#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "immutable_list.h"
#include "models/card_instances.h"

namespace zelk::engine {

// The fields a copy of GamePlayer may replace; a clear flag wins over a value.
struct GamePlayerChanges {
  std::optional<BoardCard> leader{};
  std::optional<ImmutableList<GameCard>> deck{};
  std::optional<ImmutableList<GameCard>> hand{};
  std::optional<ImmutableList<GameCard>> trash{};
  std::optional<ImmutableList<DonCard>> donDeck{};
  std::optional<ImmutableList<DonCard>> costArea{};
  std::optional<ImmutableList<LifeCard>> life{};
  std::optional<ImmutableList<BoardCard>> characters{};
  std::optional<StageCard> stage{};
  bool clearStage = false;
};

// One player's zones. `playerId`, `displayName` and `startingLife` never change.
struct GamePlayer {
  std::string playerId;
  std::string displayName;
  BoardCard leader;
  // The first card is the top.
  ImmutableList<GameCard> deck{};
  // In the order the cards arrived.
  ImmutableList<GameCard> hand{};
  // New cards are added at the end.
  ImmutableList<GameCard> trash{};
  ImmutableList<DonCard> donDeck{};
  ImmutableList<DonCard> costArea{};
  // The first card is the top Life card.
  ImmutableList<LifeCard> life{};
  // In the order they were placed; at most 5.
  ImmutableList<BoardCard> characters{};
  std::optional<StageCard> stage{};
  // The Leader's printed Life at match creation.
  std::int64_t startingLife = 0;

  // A new GamePlayer sharing every list and map it does not replace; a temporary is moved.
  [[nodiscard]] GamePlayer copyWith(const GamePlayerChanges& changes = {}) const&;
  [[nodiscard]] GamePlayer copyWith(const GamePlayerChanges& changes = {}) &&;
  // The same with changes made for this copy alone: their lists are moved in, not shared.
  [[nodiscard]] GamePlayer copyWith(GamePlayerChanges&& changes) const&;
  [[nodiscard]] GamePlayer copyWith(GamePlayerChanges&& changes) &&;

  friend bool operator==(const GamePlayer&, const GamePlayer&) = default;
};

}  // namespace zelk::engine
