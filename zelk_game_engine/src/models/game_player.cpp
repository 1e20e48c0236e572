/*
 * Makes altered copies of a player's zones through four overloads, chosen by whether the player
 * and the changes may be consumed. Each one copies or moves the player into a new object, and a
 * shared helper puts the present changes on top.
 */
#include "models/game_player.h"

#include <utility>

#include "models/taken_change.h"

namespace zelk::engine {
namespace {

// A template so that const changes stay intact while non-const ones can be moved from.
template <typename Changes>
void applyChanges(GamePlayer& copy, Changes& changes) {
  if (changes.leader) copy.leader = detail::takenChange(*changes.leader);
  if (changes.deck) copy.deck = detail::takenChange(*changes.deck);
  if (changes.hand) copy.hand = detail::takenChange(*changes.hand);
  if (changes.trash) copy.trash = detail::takenChange(*changes.trash);
  if (changes.donDeck) copy.donDeck = detail::takenChange(*changes.donDeck);
  if (changes.costArea) copy.costArea = detail::takenChange(*changes.costArea);
  if (changes.life) copy.life = detail::takenChange(*changes.life);
  if (changes.characters) copy.characters = detail::takenChange(*changes.characters);
  if (changes.stage) copy.stage = detail::takenChange(*changes.stage);
  // Must follow the stage assignment for the flag to win.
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
  // The parameter is a named lvalue here, so Changes deduces as non-const.
  applyChanges(copy, changes);
  return copy;
}

GamePlayer GamePlayer::copyWith(GamePlayerChanges&& changes) && {
  GamePlayer copy = std::move(*this);
  applyChanges(copy, changes);
  return copy;
}

}  // namespace zelk::engine
