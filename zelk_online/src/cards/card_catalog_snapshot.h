#pragma once

#include "tidewake_card.h"

#include <boost/json.hpp>

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

namespace zelk::online::cards {

inline constexpr int cardCatalogSchemaVersion = 2;

namespace detail {

// A catalogue document that passed verification.
struct CardCatalogSnapshot {
  std::string releaseId;
  std::int64_t releaseSequence = 0;
  std::string sourceSha256;
  std::string contentSha256;
  std::string languageCode;
  // The card objects in document order, every member kept, and the records built from them.
  std::vector<boost::json::object> cardObjects;
  std::vector<TidewakeCardPtr> cards;
};

// Reads and verifies a catalogue document: schema, card list and count, unique
// ids, every card readable, the content digest of the card array and the form
// of the source digest. Throws protocol::FormatException with the fixed texts,
// protocol::JsonTypeError for values of the wrong type, and the card's own
// failure for a card that does not build.
[[nodiscard]] CardCatalogSnapshot parseSnapshot(std::string_view utf8Body);

}  // namespace detail

// The response body as UTF-8: by the charset the content type names when it is
// a known one, strictly as UTF-8 for "application/json" without a charset, and
// as ISO-8859-1 otherwise. Throws protocol::FormatException for malformed UTF-8.
[[nodiscard]] std::string decodeCardCatalogBody(const QByteArray& body, const QByteArray& contentType);

// The content digest as publisher and client compute it: SHA-256 of the
// canonical form of the card array, in lower-case hexadecimal.
[[nodiscard]] std::string cardCatalogContentSha256(const boost::json::array& cards);

}  // namespace zelk::online::cards
