#include "models/game_player.h"

#include <utility>

namespace zelk::engine {
namespace {

void applyChanges(GamePlayer& copy, const GamePlayerChanges& changes) {
  if (changes.leader) copy.leader = *changes.leader;
  if (changes.deck) copy.deck = *changes.deck;
  if (changes.hand) copy.hand = *changes.hand;
  if (changes.trash) copy.trash = *changes.trash;
  if (changes.donDeck) copy.donDeck = *changes.donDeck;
  if (changes.costArea) copy.costArea = *changes.costArea;
  if (changes.life) copy.life = *changes.life;
  if (changes.characters) copy.characters = *changes.characters;
  if (changes.stage) copy.stage = *changes.stage;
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

}  // namespace zelk::engine
