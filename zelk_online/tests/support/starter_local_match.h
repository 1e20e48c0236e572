#pragma once

// A local self-play match of two built-in starter decks, for tests that need a whole match
// without building decks of their own.

#include <memory>
#include <string>
#include <vector>

#include "battle/local_self_game_session.h"
#include "generated/zelk_generated_registries.h"

namespace zelk::test {

// A starter set as a fifty-card deck: its first Leader and four copies of each other card.
inline protocol::OnlineDeckSubmission starterDeck(const engine::CardRegistryMap& set, const std::string& name) {
  constexpr std::size_t deckSize = 50;
  constexpr std::size_t copies = 4;
  protocol::OnlineDeckSubmission deck;
  deck.displayName = name;
  deck.deckName = name;
  std::vector<std::string> others;
  for (const auto& [id, definition] : set) {
    deck.cardDefinitions.push_back(*definition);
    if (definition->type == engine::CardType::leader) {
      if (deck.leaderId.empty()) deck.leaderId = id;
    } else {
      others.push_back(id);
    }
  }
  std::vector<std::string> main;
  for (std::size_t copy = 0; copy < copies && main.size() < deckSize; ++copy) {
    for (const auto& id : others) {
      if (main.size() < deckSize) main.push_back(id);
    }
  }
  deck.mainDeckIds = engine::ImmutableList<std::string>(std::move(main));
  return deck;
}

// Not started yet.
inline std::unique_ptr<online::battle::LocalSelfGameSession> makeStarterLocalSelfMatch(online::Scheduler& scheduler,
                                                                                           std::string playmatId) {
  return std::make_unique<online::battle::LocalSelfGameSession>(
      scheduler, starterDeck(engine::ZelkGeneratedSt01Registry::nativeDefinitions(), "Player 1"),
      starterDeck(engine::ZelkGeneratedSt02Registry::nativeDefinitions(), "Player 2"), std::move(playmatId), false);
}

}  // namespace zelk::test
