/*
 * Converts saved decks to the forms sent online and back. A submission flattens the card counts
 * into a list of ids, one per copy, while the saved form keeps counts and order. Both outgoing
 * forms also carry definitions for cards the engine's registry lacks, built from the card's text
 * fields. The way back does not use those definitions.
 */
#include "online/online_deck_conversion.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unordered_set>

#include "cards/zelk_card_registry.h"

namespace zelk::online {
namespace {

engine::ImmutableList<std::string> listOf(const std::vector<std::string>& items) {
  return engine::ImmutableList<std::string>(items);
}

}  // namespace

namespace detail {

// Drops everything but digits and minus signs, then requires the whole rest to be one number.
// "5,000" gives 5000 and "+1000" gives 1000, while "", "-", "1-2" and a value too large for 64
// bits give the fallback.
std::int64_t parseInt(const std::string& text, std::int64_t fallback) {
  std::string kept;
  std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
               [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
  std::int64_t value = 0;
  const auto* end = kept.data() + kept.size();
  const auto [stop, error] = std::from_chars(kept.data(), end, value);
  if (kept.empty() || error != std::errc() || stop != end) return fallback;
  return value;
}

std::vector<engine::CardKeyword> keywordsForText(const std::string& text) {
  std::string lower(text);
  // The parameter is unsigned char because tolower is undefined for negative values, which bytes
  // of non-ASCII text can be.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::vector<engine::CardKeyword> keywords;
  // The brackets are part of the match, so the bare word "rush" does not count. The result follows
  // this table's order and not the text's, with each keyword once at most: "[Rush] [Blocker]"
  // gives blocker, then rush.
  const std::pair<const char*, engine::CardKeyword> markers[] = {
      {"[blocker]", engine::CardKeyword::blocker},
      {"[rush]", engine::CardKeyword::rush},
      {"[banish]", engine::CardKeyword::banish},
      {"[double attack]", engine::CardKeyword::doubleAttack},
  };
  for (const auto& [marker, keyword] : markers) {
    if (lower.find(marker) != std::string::npos) keywords.push_back(keyword);
  }
  return keywords;
}

engine::CardDefinition definitionForCard(const cards::TidewakeCard& card) {
  using engine::CardDefinition;
  // The static casts below rely on category() matching the object's real class; a new card class
  // must keep that true.
  switch (card.category()) {
    case cards::CardCategory::stage:
    case cards::CardCategory::event: {
      const auto& cost = card.category() == cards::CardCategory::stage
                             ? static_cast<const cards::StageCard&>(card).cost()
                             : static_cast<const cards::EventCard&>(card).cost();
      CardDefinition::EventOrStageFields fields{.id = card.id(),
                                                .name = card.name(),
                                                .cost = parseInt(cost),
                                                .colors = listOf(card.colors()),
                                                .types = listOf(card.types())};
      return card.category() == cards::CardCategory::stage ? CardDefinition::stage(std::move(fields))
                                                           : CardDefinition::event(std::move(fields));
    }
    case cards::CardCategory::character: {
      const auto& character = static_cast<const cards::CharacterCard&>(card);
      // Keywords are searched in the effect and the trigger together, so a marker in either text
      // counts.
      return CardDefinition::character(
          {.id = card.id(),
           .name = card.name(),
           .cost = parseInt(character.cost()),
           .power = parseInt(character.power()),
           .counter = parseInt(character.counter()),
           .colors = listOf(card.colors()),
           .types = listOf(card.types()),
           .attributes = listOf(character.attributes()),
           .keywords = engine::ImmutableList<engine::CardKeyword>(
               keywordsForText(card.effect() + " " + card.trigger()))});
    }
    case cards::CardCategory::leader: {
      const auto& leader = static_cast<const cards::LeaderCard&>(card);
      // A leader whose life text holds no readable number gets 5.
      return CardDefinition::leader({.id = card.id(),
                                     .name = card.name(),
                                     .power = parseInt(leader.power()),
                                     .life = parseInt(leader.life(), 5),
                                     .colors = listOf(card.colors()),
                                     .types = listOf(card.types()),
                                     .attributes = listOf(leader.attributes())});
    }
  }
  // Reached only for a category outside the four cases, since each of them returns.
  return CardDefinition::character({.id = card.id(), .name = card.name(), .cost = 0, .power = 0});
}

// Lists the cards named by the saved order first, then the rest. With cards A:2, B:1, C:3 and the
// order B, A, B the result is B, A, A, C, C, C.
std::vector<std::string> orderedMainDeckIds(const decks::SavedDeck& deck) {
  // The leader is taken out first, so it never lands in the main deck even if the card map lists
  // it. erase returns a new map and leaves the deck as it is.
  auto remaining = deck.cards().erase(deck.leaderId());
  std::vector<std::string> ids;
  const auto addCopies = [&ids](const std::string& id, std::int64_t count) {
    for (std::int64_t copy = 0; copy < count; ++copy) ids.push_back(id);
  };
  for (const auto& id : deck.cardOrder()) {
    if (id == deck.leaderId()) continue;
    const auto* count = remaining.find(id);
    // Covers ids the deck does not hold as well as ids placed earlier, so a repeated entry in the
    // order adds no copies.
    if (count == nullptr) continue;
    // Copied out before the erase, because the pointer leads into the map that the next line
    // replaces.
    const auto copies = *count;
    remaining = remaining.erase(id);
    addCopies(id, copies);
  }
  for (const auto& [id, count] : remaining) addCopies(id, count);
  return ids;
}

std::vector<engine::CardDefinition> missingNativeDefinitions(const decks::SavedDeck& deck,
                                                            const cards::TidewakeCardsById& cardsById) {
  // The leader goes first and is already in seen, so listing it among the cards too does not
  // define it twice.
  std::vector<std::string> ids{deck.leaderId()};
  std::unordered_set<std::string> seen{deck.leaderId()};
  for (const auto& [id, count] : deck.cards()) {
    if (seen.insert(id).second) ids.push_back(id);
  }
  std::vector<engine::CardDefinition> definitions;
  for (const auto& id : ids) {
    // Cards the registry knows are not sent; one that is missing from cardsById, or null there, is
    // left out without an error.
    if (engine::ZelkCardRegistry::definition(id) != nullptr) continue;
    const auto card = cardsById.find(id);
    if (card != cardsById.end() && card->second) definitions.push_back(definitionForCard(*card->second));
  }
  return definitions;
}

}  // namespace detail

protocol::OnlineSavedDeck OnlineDeckConversion::toOnlineSavedDeck(const decks::SavedDeck& deck,
                                                                  const cards::TidewakeCardsById& cardsById) {
  return {.id = deck.id(),
          .name = deck.name(),
          .leaderId = deck.leaderId(),
          .cards = deck.cards(),
          .cardOrder = deck.cardOrder(),
          .ignoreDefaultCopyLimit = deck.ignoreDefaultCopyLimit(),
          .libraryOrder = deck.libraryOrder(),
          .cardDefinitions = detail::missingNativeDefinitions(deck, cardsById)};
}

protocol::OnlineDeckSubmission OnlineDeckConversion::toOnlineSubmission(const decks::SavedDeck& deck,
                                                                        const cards::TidewakeCardsById& cardsById,
                                                                        const std::string& displayName) {
  // A name of nothing but blanks becomes empty here and is then sent as "Player".
  auto name = decks::detail::trimmedText(displayName);
  return {.displayName = name.empty() ? "Player" : name,
          .deckId = deck.id(),
          .deckName = deck.name(),
          .leaderId = deck.leaderId(),
          .mainDeckIds = engine::ImmutableList<std::string>(detail::orderedMainDeckIds(deck)),
          .donDeckSize = 10,
          .cardDefinitions = detail::missingNativeDefinitions(deck, cardsById)};
}

decks::SavedDeck SavedDeckFromOnline::toSavedDeck(const protocol::OnlineSavedDeck& deck) {
  return decks::SavedDeck(deck.id, deck.name, deck.leaderId, deck.cards, deck.cardOrder, deck.ignoreDefaultCopyLimit,
                          deck.libraryOrder);
}

}  // namespace zelk::online
