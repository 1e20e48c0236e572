#include "models/game_player.h"

#include <type_traits>
#include <utility>

namespace zelk::engine {
namespace {

// A value of changes that are taken as a whole is moved; of shared changes, copied.
template <typename T>
decltype(auto) takenPlayerChange(T& value) {
  if constexpr (std::is_const_v<T>) {
    return (value);
  } else {
    return std::move(value);
  }
}

template <typename Changes>
void applyChanges(GamePlayer& copy, Changes& changes) {
  if (changes.leader) copy.leader = takenPlayerChange(*changes.leader);
  if (changes.deck) copy.deck = takenPlayerChange(*changes.deck);
  if (changes.hand) copy.hand = takenPlayerChange(*changes.hand);
  if (changes.trash) copy.trash = takenPlayerChange(*changes.trash);
  if (changes.donDeck) copy.donDeck = takenPlayerChange(*changes.donDeck);
  if (changes.costArea) copy.costArea = takenPlayerChange(*changes.costArea);
  if (changes.life) copy.life = takenPlayerChange(*changes.life);
  if (changes.characters) copy.characters = takenPlayerChange(*changes.characters);
  if (changes.stage) copy.stage = takenPlayerChange(*changes.stage);
  if (changes.clearStage) copy.stage = std::nullopt;
}

}  // namespace

GamePlayer GamePlayer::copyWith(const GamePlayerChanges& changes) const& {
  GamePlayer copy = *this;
  applyChanges(copy, changes);
  return copy;
}

GamePlayer GamePlayer::copyWith(const GamePlayerChanges& changes) && {
  GamePlayer copy = std::move(*this);
  applyChanges(copy, changes);
  return copy;
}

GamePlayer GamePlayer::copyWith(GamePlayerChanges&& changes) const& {
  GamePlayer copy = *this;
  applyChanges(copy, changes);
  return copy;
}

GamePlayer GamePlayer::copyWith(GamePlayerChanges&& changes) && {
  GamePlayer copy = std::move(*this);
  applyChanges(copy, changes);
  return copy;
}

}  // namespace zelk::engine
