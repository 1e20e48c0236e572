#pragma once

// The card definitions a stored deck keeps. A deck may arrive with definitions
// that another player wrote (a shared deck added as it came), so the pool's own
// definition stands for every card the pool knows, and a carried one is kept only
// for a card the pool lacks, once per card of the deck.

#include "deck_records.h"

#include <string>
#include <vector>

namespace zelk::server {

[[nodiscard]] std::vector<engine::CardDefinition> deckDefinitionsFromPool(const protocol::OnlineSavedDeck& deck);

// The served catalogue's definition of a card (the pool's, or a catalogue-only card's);
// none for a card of a deck's own making.
[[nodiscard]] const engine::CardDefinition* catalogueDefinition(const std::string& cardId);

// Whether a deck may name the card: the pool knows it, or the deck carries its definition.
[[nodiscard]] bool deckMayHoldCard(const protocol::OnlineSavedDeck& deck, const std::string& cardId);

}  // namespace zelk::server
