/*
 * Turns a plain struct of card texts into the catalogue's card type and gathers such cards in a
 * map by id. All fields but the id have usable defaults, so a test names only what matters to it.
 */
#pragma once

// Small catalogue cards for the deck tests, built through the catalogue's own
// reader so they carry what a downloaded card carries.

#include "cards/tidewake_card.h"

#include <boost/json.hpp>

#include <initializer_list>
#include <string>

namespace zelk::test {

// An aggregate, so tests can use designated initialisers; these must follow the declaration order,
// which makes the order of the fields part of the interface.
struct TestCard {
  std::string category = "Character";
  std::string id;
  std::string name = "Test card";
  std::string color = "Blue";
  std::string type = "Saltwind Crew";
  std::string cost = "1";
  std::string power = "3000";
  std::string counter = "1000";
  std::string attribute = "Wind";
  std::string trigger = "";
  std::string block = "2";
  std::string effect = "";
  // The printed number; the id when empty.
  std::string number = "";
};

inline online::cards::TidewakeCardPtr makeCard(const TestCard& card) {
  // Cost, power and the like are passed as text, not as JSON numbers. Rarity, set and life are the
  // same for each card, whatever its category.
  boost::json::object json{{"category", card.category}, {"id", card.id},       {"name", card.name},
                           {"number", card.number.empty() ? card.id : card.number},         {"rarity", "C"},       {"type", card.type},
                           {"color", card.color},       {"effect", card.effect},        {"trigger", card.trigger},
                           {"set", "Test Tides"},       {"block", card.block}, {"power", card.power},
                           {"attribute", card.attribute}, {"life", "5"},       {"counter", card.counter},
                           {"cost", card.cost}};
  return online::cards::TidewakeCard::fromJson(json);
}

inline online::cards::TidewakeCardsById cardsById(std::initializer_list<TestCard> cards) {
  online::cards::TidewakeCardsById byId;
  // The key is the id, even where the card prints another number.
  for (const auto& card : cards) byId.emplace(card.id, makeCard(card));
  return byId;
}

}  // namespace zelk::test
