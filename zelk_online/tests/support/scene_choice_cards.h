#pragma once

// Test cards for the pending-choice flows: the pool's own cards hold no look at the deck and
// no pick from the trash, so the tests give a plain Character of the pool such abilities.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cards/zelk_card_registry.h"
#include "deck_records.h"

namespace zelk::test {

inline const engine::CardDefinition& poolCard(const std::string& id) {
  const auto& pool = engine::ZelkCardRegistry::nativeDefinitions();
  const auto* found = pool.find(id);
  if (found == nullptr) throw std::runtime_error("the pool lacks " + id);
  return **found;
}

inline bool sharesColour(const engine::CardDefinition& card, const engine::CardDefinition& leader) {
  return std::any_of(card.colors.begin(), card.colors.end(), [&leader](const std::string& colour) {
    return std::find(leader.colors.begin(), leader.colors.end(), colour) != leader.colors.end();
  });
}

// A plain Character of cost 1 of the pool in the Leader's colours, with a Counter value.
inline const engine::CardDefinition* plainBody(const engine::CardDefinition& leader) {
  for (const auto& [id, card] : engine::ZelkCardRegistry::nativeDefinitions()) {
    static_cast<void>(id);
    if (card->type == engine::CardType::character && card->abilities.empty() && card->keywords.empty() &&
        card->cost == 1 && card->counter > 0 && sharesColour(*card, leader)) {
      return card;
    }
  }
  return nullptr;
}

inline engine::CardDefinition withAbility(const engine::CardDefinition& body, const std::string& id,
                                          engine::AbilityDefinition ability) {
  engine::CardDefinition card = body;
  card.id = id;
  card.name = body.name + " (" + id + ")";
  card.abilities = engine::ImmutableList<engine::AbilityDefinition>{std::move(ability)};
  return card;
}

inline engine::AbilityDefinition onPlay(const std::string& key, engine::EffectDefinition effect) {
  engine::AbilityDefinition ability{.key = key, .window = engine::AbilityWindow::onPlay};
  ability.effects = engine::ImmutableList<engine::EffectDefinition>{std::move(effect)};
  return ability;
}

// On Play: look at the top three, up to one to the hand, the rest to the bottom.
inline engine::CardDefinition plainLookCard(const engine::CardDefinition& body) {
  return withAbility(
      body, "PLAIN-LOOK",
      onPlay("plain-look-on-play",
             engine::EffectDefinition({.type = engine::EffectType::lookAtTopDeckCardsAndMoveSelection,
                                       .amount = 3,
                                       .selectionKey = "deckCard",
                                       .selectionMode = engine::EffectSelectionMode::upTo,
                                       .selectedDestination = engine::EffectCardDestination::hand,
                                       .remainingDestination = engine::EffectCardDestination::bottomDeck})));
}

// On Play: up to one card of the own trash to the hand.
inline engine::CardDefinition plainSalvageCard(const engine::CardDefinition& body) {
  return withAbility(body, "PLAIN-SALVAGE",
                     onPlay("plain-salvage-on-play",
                            engine::EffectDefinition({.type = engine::EffectType::zoneMoveEffect,
                                                      .amount = 1,
                                                      .selectionMode = engine::EffectSelectionMode::upTo,
                                                      .selectionAmount = 1,
                                                      .zoneMoveSource = engine::EffectZoneMoveSource::trash,
                                                      .zoneMoveDestination = engine::EffectZoneMoveDestination::hand})));
}

// At the end of its owner's turn, its owner may rest it to draw a card: an optional effect
// with a cost, which the owner may decline.
inline engine::CardDefinition plainEveningDrawCard(const engine::CardDefinition& body) {
  engine::AbilityDefinition ability{.key = "plain-evening-draw", .window = engine::AbilityWindow::endOfTurn,
                                    .optional = true};
  ability.costs = engine::ImmutableList<engine::CostDefinition>{
      engine::CostDefinition{.action = engine::CostAction::rest, .subject = engine::CostSubject::source}};
  ability.effects = engine::ImmutableList<engine::EffectDefinition>{
      engine::EffectDefinition({.type = engine::EffectType::drawCards, .amount = 1})};
  return withAbility(body, "PLAIN-EVENING", std::move(ability));
}

// A Leader without abilities: its attacks and defences ask nothing of the player.
inline engine::CardDefinition plainLeader(const std::string& id, const std::string& name,
                                          const engine::ImmutableList<std::string>& colours) {
  return engine::CardDefinition::leader({.id = id, .name = name, .power = 5000, .life = 5, .colors = colours});
}

// A deck of fifty copies of one card.
inline protocol::OnlineDeckSubmission singleCardDeck(const std::string& player, const engine::CardDefinition& leader,
                                                    const engine::CardDefinition& card) {
  protocol::OnlineDeckSubmission deck;
  deck.displayName = player;
  deck.deckName = player + "'s deck";
  deck.leaderId = leader.id;
  deck.cardDefinitions = {leader, card};
  deck.mainDeckIds = engine::ImmutableList<std::string>(std::vector<std::string>(50, card.id));
  return deck;
}

// A deck of fifty cards that deals the given cards in turn.
inline protocol::OnlineDeckSubmission mixedDeck(const std::string& player, const engine::CardDefinition& leader,
                                               const std::vector<engine::CardDefinition>& cards) {
  protocol::OnlineDeckSubmission deck;
  deck.displayName = player;
  deck.deckName = player + "'s deck";
  deck.leaderId = leader.id;
  deck.cardDefinitions = {leader};
  for (const auto& card : cards) deck.cardDefinitions.push_back(card);
  std::vector<std::string> ids;
  for (std::size_t i = 0; ids.size() < 50; ++i) ids.push_back(cards[i % cards.size()].id);
  deck.mainDeckIds = engine::ImmutableList<std::string>(std::move(ids));
  return deck;
}

}  // namespace zelk::test
