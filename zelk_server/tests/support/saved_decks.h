#pragma once

#include <string>

#include "deck_records.h"
#include "matches/match_wire_forms.h"

namespace zelk::server::test {

// A whole saved deck (a Leader and 50 cards) named `name` under `deckId`, holding the
// cards of the starter deck `starterId`.
inline protocol::OnlineSavedDeck savedStarterDeck(const std::string& starterId, std::string deckId, std::string name) {
  const auto starter = starterDeckLoadout(starterId, "", "");
  protocol::OnlineSavedDeck deck;
  deck.id = std::move(deckId);
  deck.name = std::move(name);
  deck.leaderId = starter.leaderId;
  for (const auto& cardId : starter.mainDeckIds) {
    const auto* count = deck.cards.find(cardId);
    deck.cards = deck.cards.set(cardId, count != nullptr ? *count + 1 : 1);
  }
  return deck;
}

}  // namespace zelk::server::test
