/*
 * Settles which definition stands for a card. The engine's built-in table is asked first, then the
 * catalogue-only cards, and a deck's own definitions count last, where a deck is given at all.
 */
#include "decks/deck_card_definitions.h"

#include "content/pool_card_catalog.h"
#include "game_engine.h"

#include <algorithm>
#include <set>
#include <string>

namespace zelk::server {

std::vector<engine::CardDefinition> deckDefinitionsFromPool(const protocol::OnlineSavedDeck& deck) {
  std::vector<std::string> ids{deck.leaderId};
  for (const auto& [cardId, count] : deck.cards) ids.push_back(cardId);
  const auto& builtIn = engine::GameEngine::builtInCardTable();
  const auto catalogOnly = catalogOnlyCards();
  std::vector<engine::CardDefinition> kept;
  std::set<std::string> seen;
  for (const auto& cardId : ids) {
    // Drops a repeated id, such as a Leader also listed among the cards, and built-in cards, whose
    // definitions need not travel with the deck.
    if (!seen.insert(cardId).second || builtIn.find(cardId) != nullptr) continue;
    const engine::CardDefinition* chosen = nullptr;
    for (const auto& definition : catalogOnly) {
      if (definition.id == cardId) chosen = &definition;
    }
    for (const auto& definition : deck.cardDefinitions) {
      // The null test puts the catalogue before the deck, and keeps the first of several carried
      // definitions with the same id.
      if (chosen == nullptr && definition.id == cardId) chosen = &definition;
    }
    if (chosen != nullptr) kept.push_back(*chosen);
  }
  return kept;
}

const engine::CardDefinition* catalogueDefinition(const std::string& cardId) {
  if (const auto* builtIn = engine::GameEngine::builtInCardTable().find(cardId)) return builtIn;
  for (const auto& definition : catalogOnlyCards()) {
    if (definition.id == cardId) return &definition;
  }
  return nullptr;
}

// A carried definition is matched by id alone; its content is not looked at here.
bool deckMayHoldCard(const protocol::OnlineSavedDeck& deck, const std::string& cardId) {
  if (engine::GameEngine::builtInCardTable().find(cardId) != nullptr) return true;
  const auto named = [&](const engine::CardDefinition& definition) { return definition.id == cardId; };
  const auto catalogOnly = catalogOnlyCards();
  return std::any_of(catalogOnly.begin(), catalogOnly.end(), named) ||
         std::any_of(deck.cardDefinitions.begin(), deck.cardDefinitions.end(), named);
}

}  // namespace zelk::server
