/*
 * Builds catalogue documents in three stages: single cards, a document around them, and the bytes
 * a server would send. The digest and the card count are taken while the document is assembled, so
 * cards edited in the finished document no longer match them; change the cards first and build
 * afterwards.
 */
#pragma once

#include "cards/card_catalog_snapshot.h"
#include "catalog_canonical_json.h"

#include <boost/json.hpp>

#include <QByteArray>

#include <string>
#include <vector>

namespace zelk::test {

// A catalogue card of our own test set.
inline boost::json::object testCatalogCard(const std::string& id, const std::string& name = "Tide Runner") {
  // The number is the last three characters of the id, so "TT01-007" gives "007". An id needs at
  // least three characters: with fewer the subtraction wraps round and substr throws.
  return boost::json::object{
      {"category", "Character"}, {"id", id},          {"name", name},         {"number", id.substr(id.size() - 3)},
      {"rarity", "C"},           {"type", "Gull Crew"}, {"color", "Blue"},    {"effect", "On play: draw 1 card."},
      {"set", "Test Tides"},     {"block", "1"},      {"power", "4000"},      {"attribute", "Wind"},
      {"counter", "1000"},       {"cost", "3"},       {"extraNote", "kept in the cache"},
  };
}

inline std::vector<boost::json::object> testCatalogCards(const std::vector<std::string>& ids,
                                                         const std::string& namePrefix = "Tide Runner ") {
  std::vector<boost::json::object> cards;
  // The id is part of the name, which keeps the names of cards with different ids apart.
  for (const auto& id : ids) cards.push_back(testCatalogCard(id, namePrefix + id));
  return cards;
}

// A document that verifies: the content digest is computed over the cards as given.
inline boost::json::object testCatalogDocument(const std::string& languageCode,
                                               const std::vector<boost::json::object>& cards,
                                               std::int64_t sequence = 1) {
  boost::json::array cardArray;
  for (const auto& card : cards) cardArray.push_back(card);
  // The sequence goes into both the release id and its own field, so 3 gives "test-release-3" and
  // 3.
  return boost::json::object{
      {"schemaVersion", 2},
      {"release",
       {{"id", "test-release-" + std::to_string(sequence)},
        {"sequence", sequence},
        {"contentSha256", online::cards::cardCatalogContentSha256(cardArray)},
        {"sourceSha256", std::string(64, 'a')}}},
      {"language", {{"code", languageCode}}},
      {"cards", cardArray},
      {"cardCount", cardArray.size()},
  };
}

inline QByteArray testCatalogBody(const boost::json::object& document) {
  return QByteArray::fromStdString(protocol::writeCatalogCanonicalJson(document));
}

}  // namespace zelk::test
