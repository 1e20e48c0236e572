#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <stdexcept>

#include "localization/ordered_texts.h"

namespace zelk::online {

// A catalogue or cache file that is not JSON at all.
class LocalizationDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The texts one server sent for one language, with the entity tag that came with them.
struct ServerLanguageTexts {
  OrderedTexts texts;
  QString etag;

  friend bool operator==(const ServerLanguageTexts&, const ServerLanguageTexts&) = default;
};

// Cache scope -> language -> texts, each level in arrival order.
using ServerTextsByScope = OrderedMap<OrderedMap<ServerLanguageTexts>>;

// The shipped catalogue: {"schemaVersion":1,"texts":{english:{language:text}}}.
// Language -> texts in file order; nothing for another shape or schema; raises
// LocalizationDecodeError when the bytes are not JSON.
std::optional<QHash<QString, OrderedTexts>> decodeShippedCatalogue(const QByteArray& bytes);

// A server answer {"schemaVersion":1,"language":L,"texts":{...}} for the language
// asked for: its text entries, or nothing when the answer is anything else.
std::optional<OrderedTexts> decodeServerTexts(const QByteArray& bytes, const QString& language);

// The local text cache, schema 3. Nothing for another shape or schema; raises
// LocalizationDecodeError when the bytes are not JSON.
std::optional<ServerTextsByScope> decodeTextCache(const QByteArray& bytes);
// Compact JSON of the scopes and languages that hold texts.
QByteArray encodeTextCache(const ServerTextsByScope& cache);

}  // namespace zelk::online
